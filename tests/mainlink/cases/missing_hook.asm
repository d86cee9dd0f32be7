; Hook11 is missing.
	incsrc hooks.asm
	RTL
