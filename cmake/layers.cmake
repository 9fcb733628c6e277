# The folders of src/ from the bottom up, and the folders that each one includes. A folder names only
# folders before it (so no cycle can be declared); its library links exactly those (CMakeLists.txt);
# the IncludeLayers test holds every #include of src/ to this table, both ways: an include of a
# folder not named fails, and so does a name that nothing includes.
#   platform <- frontend (the window, on platform only)
#   platform <- state <- ads <- menu <- session <- bus   (the game; each toward the ones before it)
#   game folders <- scenes <- app;   app + frontend <- app/window (the window's runner and commands)
set(BUSGAME_LAYERS platform frontend state ads menu session bus scenes app app/window)
set(BUSGAME_USES_platform "")
set(BUSGAME_USES_frontend platform)
set(BUSGAME_USES_state platform)
set(BUSGAME_USES_ads platform)
set(BUSGAME_USES_menu platform state ads)
set(BUSGAME_USES_session platform state ads menu)
set(BUSGAME_USES_bus platform state menu session)
set(BUSGAME_USES_scenes platform state ads menu session bus)
set(BUSGAME_USES_app platform state ads menu session bus scenes)
set(BUSGAME_USES_app/window platform frontend app)
