	incsrc b.asm
