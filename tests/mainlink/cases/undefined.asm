	incsrc hooks.asm
Hook11:	JSR Nowhere
