; Labels are 24-bit addresses used as 16-bit operands, except where the
; instruction is long; forward references get the same sizes.
	org $1F8000
start:	LDA start		;= AD 00 80
	LDA start,x		;= BD 00 80
	LDA.L start		;= AF 00 80 1F
	JSL start		;= 22 00 80 1F
	JML start		;= 5C 00 80 1F
	JSR start		;= 20 00 80
	JMP start		;= 4C 00 80
	JMP.L start		;= 5C 00 80 1F
	JSR.L start		;= 22 00 80 1F
	JSL $8000		;= 22 00 80 00
	LDA later		;= AD 2C 80
	dw later		;= 2C 80
	dl later		;= 2C 80 1F
later:	RTS			;= 60
	LDA #<later		;= A9 2C
	LDA #>later		;= A9 80
	LDA #^later		;= A9 1F
	LDA.W #later		;= A9 2C 80
	dcb later-start		;= 2C
	PEA later		;= F4 2C 80
	LDA later+2,y		;= B9 2E 80
	JMP (table,x)		;= 7C 45 80
	LDA.B $14C8		;= A5 C8
	LDA.W $7E14C8		;= AD C8 14
table:	dw start,later		;= 00 80 2C 80
here = *
	dl here			;= 49 80 1F
; Anonymous labels: "-" refers back, "+" forward, to the nearest label of the
; same spelling ("-" and "--" are different kinds); like any label they are
; 16-bit operands except in long instructions.
-	LDA $00,x		;= B5 00
	DEX			;= CA
	BPL -			;= 10 FB
	BEQ +			;= F0 01
	NOP			;= EA
+	RTS			;= 60
--	LDX #$05		;= A2 05
-:	DEX			;= CA
	BNE -			;= D0 FD
	BPL --			;= 10 F9
	BRA ++			;= 80 01
+	NOP			;= EA
++	JMP +			;= 4C 62 80
+ JSR - : JSL -		;= 20 57 80 22 57 80 1F
	LDA +,x			;= BD 72 80
	dw -,+,--		;= 57 80 72 80 55 80
+	dl -,--			;= 57 80 1F 55 80 1F
-	BRA -			;= 80 FE
	BRL +			;= 82 00 00
+
	JMP (-,x) : LDA.W #-	;= 7C 78 80 A9 78 80
