; A hook must lead to code, not to the sprite table behind it.
	incsrc hooks.asm
Hook11:
