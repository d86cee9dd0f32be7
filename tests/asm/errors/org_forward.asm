; An org must know its address when it is reached.
	org Later		;! error: org needs an address known at this point
Later:	NOP
