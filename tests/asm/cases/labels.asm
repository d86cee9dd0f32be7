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
