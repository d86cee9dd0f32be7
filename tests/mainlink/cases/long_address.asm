; A long jump into the code itself carries the bank, which cannot move.
	incsrc hooks.asm
Hook11:	JSL Routine
	RTL
Routine:	RTS
