; The sprite table enters INIT and MAIN with a long call, so the first return
; reached straight down from dcb "INIT" or dcb "MAIN" must be RTL.
	dcb "INIT"
	JSR Sub			; a call comes back here
	LDA $14C8,x
	BNE Skip		; and a branch may not be taken
	PLP
	RTS			;! warning: INIT is entered by a long call from the sprite table; RTS here returns to the wrong place: use RTL
Skip:	RTS			; after a label: this one may be reached by a JSR
	dcb "MAIN"
	XCE
	JSL Sub
	RTI			;! warning: MAIN is entered by a long call from the sprite table; RTI here returns to the wrong place: use RTL
Sub:	RTS
