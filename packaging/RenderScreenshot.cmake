# Renders the screenshot the AppStream file shows:
#   cmake -DRENDER=... -DCTL=... -DOUT=... -DCONFIG=... -P RenderScreenshot.cmake
# The main window in English as a first start shows it (no settings yet), when
# the render tool can draw it; else the control gallery.
# Never fails the build: with no picture it warns and leaves OUT absent.
# The render tool draws the settings of XDG_CONFIG_HOME, so it gets a fresh
# folder of its own: a developer's own settings never show up in the picture,
# and nothing is written into them.
file(REMOVE_RECURSE "${CONFIG}")
file(MAKE_DIRECTORY "${CONFIG}")
get_filename_component(folder "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
file(REMOVE "${OUT}")
set(ENV{XDG_CONFIG_HOME} "${CONFIG}")
set(ENV{QT_QPA_PLATFORM} offscreen)
# The command line's full load is the app's first start: it writes the default
# settings and the preset recoil store into the fresh folder.
execute_process(COMMAND "${CTL}" load OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
foreach(request "window;main;--first-start;--lang;En" "gallery")
  execute_process(COMMAND "${RENDER}" ${request} "${OUT}"
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors TIMEOUT 120)
  if(result EQUAL 0 AND EXISTS "${OUT}")
    return()
  endif()
  file(REMOVE "${OUT}")
endforeach()
message(WARNING "No screenshot could be rendered: ${errors}")
