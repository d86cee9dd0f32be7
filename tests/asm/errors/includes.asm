; Included files: a name is looked for beside the including file first, then
; in the working folder.
	incbin nothing.bin	;! error: cannot read file 'nothing.bin'
	incsrc include/a.asm
	incsrc include/beside.asm
	JSR Beside
