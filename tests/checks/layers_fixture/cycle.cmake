# base names top, which comes after it: a cycle (top also names base).
set(BUSGAME_LAYERS base mid top top/sub)
set(BUSGAME_USES_base top)
set(BUSGAME_USES_mid base)
set(BUSGAME_USES_top base mid)
set(BUSGAME_USES_top/sub top)
