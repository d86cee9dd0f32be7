; Every kind of word that moves with the code: operands of JSR, JMP and
; absolute loads, a label plus a number, and words of a table side by side.
; Hook labels in any case, with or without a colon, Hook11 indented.
	incsrc hooks.asm
	hook11: JSR Routine		; word at 11
Routine	LDA Table+2,y			; 14
	JMP (Table,x)			; 17
	PER Routine			; relative: stays
	LDA.L $7E0010			; a fixed long address: stays
	JSL $01802A
	RTS
Table:	dw Routine,Hook1,Table		; 25 27 29
