# Builds one base: cmake -DSQLITE3=… -DSORTIE=<file> -DSOURCES=<a.sql;b.sql> [-DPRIVEE=1] -P construire_base.cmake
# The SQL runs into <file>.tmp, which replaces <file> only when every
# statement succeeded.
set(temporaire "${SORTIE}.tmp")
file(REMOVE "${temporaire}" "${temporaire}-journal")
set(lectures "")
foreach(source IN LISTS SOURCES)
  list(APPEND lectures ".read '${source}'")
endforeach()
execute_process(
  COMMAND "${SQLITE3}" -bail "${temporaire}" ${lectures} "PRAGMA integrity_check;"
  RESULT_VARIABLE resultat
  OUTPUT_VARIABLE sortie_sql
  ERROR_VARIABLE erreurs)
string(STRIP "${sortie_sql}" sortie_sql)
if(NOT resultat EQUAL 0 OR NOT sortie_sql STREQUAL "ok")
  file(REMOVE "${temporaire}")
  message(FATAL_ERROR "Construction de ${SORTIE} impossible :\n${erreurs}${sortie_sql}")
endif()
# The local and receipts bases will hold patients' data: their templates
# are readable by their owner alone, so a copy keeps that mode.
if(PRIVEE)
  file(CHMOD "${temporaire}" PERMISSIONS OWNER_READ OWNER_WRITE)
endif()
file(RENAME "${temporaire}" "${SORTIE}")
