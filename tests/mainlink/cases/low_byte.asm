; The low byte of an address alone cannot be moved as a word.
	incsrc hooks.asm
Hook11:	LDA #<Data
	RTL
Data:	dcb 0
