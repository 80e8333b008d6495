# word_sort_add_compressed(NAME FILE COMPRESSED): compresses FILE into COMPRESSED as the build's
# target NAME, as Debian asks of man pages and changelogs: with gzip -9, without a name or a time
# stamp inside, so that the same file always gives the same bytes.
include_guard(GLOBAL)

function(word_sort_add_compressed name file compressed)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  add_custom_command(OUTPUT "${compressed}"
    COMMAND "${GZIP_PROGRAM}" -9nc "${file}" > "${compressed}"
    DEPENDS "${file}"
    COMMENT "Compressing ${file}")
  add_custom_target(${name} ALL DEPENDS "${compressed}")
endfunction()
