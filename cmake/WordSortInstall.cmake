# What `cmake --install` puts under the prefix, each part an install component: the program and
# its man page (`program`), README.md and LICENSE (`documents`), and the list for other CMake
# projects (`development`): its headers, its library, the package configuration that
# find_package(word_sort CONFIG) reads, so that they link to word_sort::list, and word_sort.pc,
# for pkg-config.
include_guard(GLOBAL)
include(GNUInstallDirs)
include(WordSortCompress)

# Stripping, as `cmake --install --strip` and every package do, also drops the .comment section
# (the names and versions of the compilers that built each object), as Debian's own tools do.
function(word_sort_strip_comments_on_install target component destination)
  if(NOT CMAKE_OBJCOPY OR WIN32)
    return()
  endif()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --enable-deterministic-archives
        --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT ${component})
endfunction()

# On Windows, word_sort.exe beside README.md and LICENSE; elsewhere bin/word_sort, a compressed
# man page, and README.md and LICENSE under share/doc/word_sort.
if(WIN32)
  set(word_sort_documents_destination .)
else()
  set(word_sort_documents_destination "${CMAKE_INSTALL_DOCDIR}")
endif()
install(FILES README.md LICENSE DESTINATION "${word_sort_documents_destination}"
  COMPONENT documents)

if(TARGET word_sort)
  if(WIN32)
    install(TARGETS word_sort RUNTIME DESTINATION . COMPONENT program)
  else()
    install(TARGETS word_sort RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT program)
    word_sort_strip_comments_on_install(word_sort program "${CMAKE_INSTALL_BINDIR}")
    configure_file(word_sort.1.in word_sort.1 @ONLY)
    word_sort_add_compressed(man_page "${CMAKE_CURRENT_BINARY_DIR}/word_sort.1"
      "${CMAKE_CURRENT_BINARY_DIR}/word_sort.1.gz")
    install(FILES "${CMAKE_CURRENT_BINARY_DIR}/word_sort.1.gz"
      DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT program)
  endif()
endif()

# The headers go into include/word_sort/, and the installed target names include/ as its include
# folder, so that a consumer includes <word_sort/string_list.h> as a project that adds word_sort's
# sources does.
set(word_sort_package_destination "${CMAKE_INSTALL_LIBDIR}/cmake/word_sort")
install(TARGETS word_sort_list EXPORT word_sort_list_target
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT development
  FILE_SET HEADERS DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT development)
install(EXPORT word_sort_list_target NAMESPACE word_sort:: FILE word_sort-targets.cmake
  DESTINATION "${word_sort_package_destination}" COMPONENT development)
include(CMakePackageConfigHelpers)
write_basic_package_version_file(word_sort-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES cmake/word_sort-config.cmake
  "${CMAKE_CURRENT_BINARY_DIR}/word_sort-config-version.cmake"
  DESTINATION "${word_sort_package_destination}" COMPONENT development)

# For projects that build without CMake: what pkg-config reads. On a multiarch system (Debian) it
# goes where pkg-config looks for the architecture's packages, as the library is built for one;
# elsewhere under the library's folder. It names the prefix from where it lies, so that the tree
# can be installed or unpacked anywhere.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT CMAKE_INSTALL_LIBDIR MATCHES "${CMAKE_LIBRARY_ARCHITECTURE}$")
  set(word_sort_pkgconfig_destination
    "${CMAKE_INSTALL_LIBDIR}/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig")
else()
  set(word_sort_pkgconfig_destination "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
endif()
file(RELATIVE_PATH word_sort_pkgconfig_to_prefix "/prefix/${word_sort_pkgconfig_destination}"
  "/prefix")
configure_file(cmake/word_sort.pc.in word_sort.pc @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/word_sort.pc"
  DESTINATION "${word_sort_pkgconfig_destination}" COMPONENT development)

word_sort_strip_comments_on_install(word_sort_list development "${CMAKE_INSTALL_LIBDIR}")
