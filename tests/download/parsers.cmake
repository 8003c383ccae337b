# Info record, format model and the downloader output parsers.
set(parser_data ${PROJECT_SOURCE_DIR}/tests/data)

foreach(test test_dljsondata test_downloadparse test_listparse)
  pomarel_add_test(${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp LIBS pomarel_download TIMEOUT 120)
  target_compile_definitions(${test} PRIVATE PARSER_DATA_DIR="${parser_data}")
endforeach()

# The lines by which the tools say their disk is full.
pomarel_add_test(test_fulldisklines SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fulldisklines.cpp LIBS pomarel_download
                 TIMEOUT 60)

# Replays the saved fuzz inputs through the parsers in the g++ build.
pomarel_add_test(test_fuzzreplay
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fuzzreplay.cpp ${PROJECT_SOURCE_DIR}/fuzz/parserinput.cpp
                 LIBS pomarel_download TIMEOUT 120)
target_compile_definitions(test_fuzzreplay PRIVATE FUZZ_DATA_DIR="${parser_data}/fuzz")

# Captures the real yt-dlp fixtures of tests/data/ytdlp (scripts/make-parser-fixtures.sh).
add_executable(capture_parser_fixtures ${CMAKE_CURRENT_LIST_DIR}/capture_parser_fixtures.cpp
                                       ${CMAKE_CURRENT_LIST_DIR}/formatsite.cpp)
target_link_libraries(capture_parser_fixtures PRIVATE pomarel_testsupport)
set_target_properties(capture_parser_fixtures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)

# libFuzzer over the parsers, built with clang apart from the main build;
# replays tests/data/fuzz, then fuzzes for a bounded 60 s.
add_test(NAME fuzz_parsers
         COMMAND ${PROJECT_SOURCE_DIR}/fuzz/run-fuzz.sh ${CMAKE_BINARY_DIR}/fuzz ${PROJECT_SOURCE_DIR} 60)
set_tests_properties(fuzz_parsers PROPERTIES TIMEOUT 900 LABELS fuzz)
