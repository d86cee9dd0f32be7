; Code stays in the bank it starts in: a branch or a 16-bit operand cannot
; leave it, and neither can the bytes themselves.
	org $00FFE0
Here:	BRA $018000		;! error: branch target $018000 is in another bank than $00FFE0
Far = Here+$10000
SprStatus = $14C8
	JSR Far			;! error: 'Far' is $01FFE0, in another bank than this instruction at $00FFE2: a 16-bit operand stays in the instruction's bank
	LDA Far,x		;! error: 'Far,x' is $01FFE0, in another bank than this instruction at $00FFE5: a 16-bit operand stays in the instruction's bank
	JSL Far
	LDA SprStatus,x
	LDA.W #Far
	JMP Next		;! error: 'Next' is $010001, in another bank than this instruction at $00FFF2: a 16-bit operand stays in the instruction's bank
	dw 1,2,3,4,5,6		;! error: code or data at $00FFF5 runs past the end of bank $00; the bytes after it would not follow on in that bank
Next:	RTS
