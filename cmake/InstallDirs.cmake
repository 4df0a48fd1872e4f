# Where an installation puts things (GNUInstallDirs), and the library folder as the tools see it
# from their own folder, installed and in the build tree: run paths and lookups stay relative, so
# that a tree installed under any prefix works and never names the build tree.
include(GNUInstallDirs)
file(RELATIVE_PATH kt_installed_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH kt_build_bin_to_lib ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
