; How lines are read: labels with or without a colon, statements at column 0,
; names in any case, comments and tabs anywhere.
	org $008000
SubOffScreen:	RTS		;= 60
	JSR SubOffscreen	;= 20 00 80
	jsr SUBOFFSCREEN	;= 20 00 80
LDA #$01			;= A9 01
lda.w #$01			;= A9 01 00
Label1
Label2: NOP			;= EA
Label3 NOP			;= EA
	Label4: NOP		;= EA
	Label5 dcb $01		;= 01
	Label6	=	$1234
Label7 = $56
ALongSymbolNameOfTwentyTwoPlusChars:	NOP	;= EA
	BRA ALongSymbolNameOfTwentyTwoPlusChars	;= 80 FD
	LDA Label6		;= AD 34 12
	LDA label7		;= A5 56
	dw Label1,Label2,Label3,Label4,Label5	;= 0C 80 0C 80 0D 80 0E 80 0F 80
	LDA #$01;a comment glued to the operand	;= A9 01
	LDA	#$01	; tabs between the fields	;= A9 01
	  LDA   #$01   	   	;= A9 01
dcb "INIT"			;= 49 4E 49 54
	.db $01			;= 01
Named:	dcb "MAIN"		;= 4D 41 49 4E
	LDA Named		;= AD 2D 80
EQUALS equ $20
	LDA EQUALS		;= A5 20
; Several statements on a line, separated by ':' with or without blanks; a
; colon in a text or a comment separates nothing, one right after a label
; at the start of the line is the label's.
	LDA #$01 : STA $1528,x	;= A9 01 9D 28 15
	PHB : PHK : PLB		;= 8B 4B AB
PHB:PHK:PLB			;= 8B 4B AB
Multi: LDA #$01 : RTS		;= A9 01 60
Multi2:LDA #$02:RTS		;= A9 02 60
	Multi3 INC A : INC : LSR	;= 1A 1A 4A
	JSR Multi : JMP Multi2	;= 20 41 80 4C 44 80
	dcb "A:B" : db ':',2	;= 41 3A 42 3A 02
	NOP ; comment : RTS	;= EA
MULTI_EQU = $10 : LDA MULTI_EQU : LDA #MULTI_EQU	;= A5 10 A9 10
	LDA #-1 : LDA Multi-1 : ADC #2-1	;= A9 FF AD 40 80 69 01
	NOP :			;= EA
	dw Multi3 : BRA Multi3	;= 47 80 80 E1
