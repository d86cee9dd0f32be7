; The table leads behind the first "INIT" and "MAIN" in the code, here in a
; text: the RTS behind each marker is not the routine's return.
	dcb "MAIN and INIT"
	dcb "INIT"
	RTS
	dcb "MAIN"
	RTS
