; Every kind of word that moves with the code: operands of JSR, JMP and
; absolute loads, a label plus a number, and words of a table side by side.
; Hook labels in any case, with or without a colon, Hook11 indented.
Hook1:	RTL
Hook2:	RTL
Hook3:	RTL
Hook4:	RTL
Hook5:	RTL
Hook6:	RTL
Hook7:	JML $02A86A
Hook8:	RTL
Hook9:	JML $02B39A
Hook10:	RTL
	hook11: JSR Routine		; word at 11
Routine	LDA Table+2,y			; 14
	JMP (Table,x)			; 17
	PER Routine			; relative: stays
	LDA.L $7E0010			; a fixed long address: stays
	JSL $01802A
	RTS
Table:	dw Routine,Hook1,Table		; 25 27 29
