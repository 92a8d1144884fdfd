# Install-time steps: the desktop entries name the installed programs by their
# full path, so they start even where PREFIX/bin is not on the desktop
# session's PATH (~/.local/bin often is not).
#   zv_install_desktop_entry(TEMPLATE STAGING_DIR)  (run from install(CODE))
#   zv_install_autostart_entry(TEMPLATE STAGING_DIR AUTOSTART_DIR)

# A path as one Exec argument: quoted when it holds a reserved character, with
# the quoting escapes, then the escapes every desktop-entry string gets.
function(zv_exec_argument path out)
  string(FIND "${path}" "\n" newline)
  if(NOT newline EQUAL -1)
    message(FATAL_ERROR "The install prefix holds a line break; no desktop entry can start it")
  endif()
  set(arg "${path}")
  if(arg MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\" arg "${arg}")
    string(REPLACE "\"" "\\\"" arg "${arg}")
    string(REPLACE "`" "\\`" arg "${arg}")
    string(REPLACE "$" "\\$" arg "${arg}")
    set(arg "\"${arg}\"")
  endif()
  string(REPLACE "\\" "\\\\" arg "${arg}")
  string(REPLACE "%" "%%" arg "${arg}")
  set(${out} "${arg}" PARENT_SCOPE)
endfunction()

# Fills Exec and TryExec of template with program and installs it into folder.
function(zv_install_entry template staging program folder)
  zv_exec_argument("${program}" ZV_EXEC)
  string(REPLACE "\\" "\\\\" ZV_TRY_EXEC "${program}")
  get_filename_component(name "${template}" NAME_WLE)
  configure_file("${template}" "${staging}/${name}" @ONLY)
  file(INSTALL DESTINATION "${folder}" TYPE FILE FILES "${staging}/${name}")
endfunction()

function(zv_install_desktop_entry template staging)
  get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  zv_install_entry("${template}" "${staging}" "${prefix}/bin/zuridevizav" "${CMAKE_INSTALL_PREFIX}/share/applications")
endfunction()

# The helper from log-in on. The session reads autostart entries from
# /etc/xdg/autostart (and the user's ~/.config/autostart): a /usr install goes
# there, any other prefix to PREFIX/etc/xdg/autostart unless autostart_dir
# names the folder.
function(zv_install_autostart_entry template staging autostart_dir)
  get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  if(autostart_dir)
    set(folder "${autostart_dir}")
  elseif(prefix STREQUAL "/usr")
    set(folder "/etc/xdg/autostart")
  else()
    set(folder "${CMAKE_INSTALL_PREFIX}/etc/xdg/autostart")
  endif()
  zv_install_entry("${template}" "${staging}" "${prefix}/lib/zuridevizav/hid" "${folder}")
endfunction()
