# Test fixture: a fresh install of the build tree into PREFIX.
#   cmake -DBUILD=... -DPREFIX=... -P InstallIntoPrefix.cmake
# `cmake --install` always writes BUILD/install_manifest.txt, the list a user
# uninstalls their own install with. The test's list goes beside PREFIX
# instead, and the user's list is put back as it was.
set(manifest "${BUILD}/install_manifest.txt")
get_filename_component(test_folder "${PREFIX}" DIRECTORY)
set(kept "${test_folder}/users_install_manifest.txt")
file(REMOVE_RECURSE "${PREFIX}")
file(MAKE_DIRECTORY "${test_folder}")
file(REMOVE "${kept}" "${test_folder}/install_manifest.txt")
if(EXISTS "${manifest}")
  file(RENAME "${manifest}" "${kept}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_QUIET)
if(EXISTS "${manifest}")
  file(RENAME "${manifest}" "${test_folder}/install_manifest.txt")
endif()
if(EXISTS "${kept}")
  file(RENAME "${kept}" "${manifest}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result})")
endif()
