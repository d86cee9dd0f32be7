	incsrc a.asm		;! error: 'include/a.asm' includes itself
