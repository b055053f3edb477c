# Run by cpack once the package's files are staged, before the package is
# made: what belongs to the Debian package alone, not to cmake --install.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
# strip keeps the compiler's version note, which the package has no use for
# (lintian: binary-has-unneeded-section).
execute_process(COMMAND "${CPACK_OBJCOPY}" --remove-section=.comment "${staged}/bin/brental"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objcopy could not remove .comment from ${staged}/bin/brental")
endif()
# lintian's notes that name no fault, each with its reason.
# (Copied, not installed: an install here would add DESTDIR once more.)
file(MAKE_DIRECTORY "${staged}/share/lintian/overrides")
file(COPY_FILE "${CPACK_BRENTAL_SOURCE_DIR}/packaging/lintian-overrides"
     "${staged}/share/lintian/overrides/brental")
