; Hook1 to Hook10, shared by the cases: each adds Hook11 and what it tests.
Hook1:	RTL
Hook2:	RTL
Hook3:	RTL
Hook4:	RTL
Hook5:	RTL
Hook6:	RTL
Hook7:	JML $02A86A
Hook8:	RTL
Hook9:	JML $02B39A
Hook10:	RTL
