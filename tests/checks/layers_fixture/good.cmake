# The fixture's table: base <- mid <- top <- top/sub.
set(BUSGAME_LAYERS base mid top top/sub)
set(BUSGAME_USES_base "")
set(BUSGAME_USES_mid base)
set(BUSGAME_USES_top base mid)
set(BUSGAME_USES_top/sub top)
