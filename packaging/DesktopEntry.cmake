# Install-time step: the desktop entry names the installed program by its full
# path, so the menu entry starts it even where PREFIX/bin is not on the
# desktop session's PATH (~/.local/bin often is not).
#   zv_install_desktop_entry(TEMPLATE STAGING_DIR)  (run from install(CODE))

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

function(zv_install_desktop_entry template staging)
  get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  set(program "${prefix}/bin/zuridevizav")
  zv_exec_argument("${program}" ZV_EXEC)
  string(REPLACE "\\" "\\\\" ZV_TRY_EXEC "${program}")
  get_filename_component(name "${template}" NAME_WLE)
  configure_file("${template}" "${staging}/${name}" @ONLY)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${staging}/${name}")
endfunction()
