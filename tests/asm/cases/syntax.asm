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
