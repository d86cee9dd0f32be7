; The first statement places the code; a sprite's own org further down would
; leave its bytes at other addresses than the ones they were assembled for.
	org $10800B
; org $128000 in a comment is nothing
	org $10800B
	NOP
	org $10800C		; names the address the code has reached: harmless
	org $128000		;! error: org $128000 after the first statement, where the address is $10800C: the inserter chooses where the code goes, so a sprite has no org of its own
	JSR Sub
Sub:	RTS
