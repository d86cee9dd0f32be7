	incsrc helper.inc		; include/helper.inc, not the one in the working folder
	incsrc include/fallback.inc	; from the working folder: there is no include/include/
	incsrc missing.asm		;! error: cannot read file 'missing.asm'
