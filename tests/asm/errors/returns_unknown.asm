; Where the code behind a marker may go elsewhere before its first return, or
; where the table does not lead behind the marker, a return is not checked.
	dcb "INIT"
	LDA $14C8,x
Loop:	DEC A			; a label: other code may jump here
	BNE Loop
	RTS
	dcb "MAIN"
	BRA Done
	RTS
Done:	RTL
; The table leads behind the first "INIT" and "MAIN" in the code.
	dcb "INIT"
	RTS
	dcb "MAIN"
	RTS
