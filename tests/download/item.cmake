# Download item and history database.
set(history_fixture ${CMAKE_CURRENT_LIST_DIR}/historyinspector.cpp ${CMAKE_CURRENT_LIST_DIR}/historyholder.cpp
                    ${CMAKE_CURRENT_LIST_DIR}/historysteps.cpp ${CMAKE_CURRENT_LIST_DIR}/loadreceiver.cpp
                    ${CMAKE_CURRENT_LIST_DIR}/loadreceiver.h)
pomarel_add_test(test_dbmanagerthread SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dbmanagerthread.cpp ${history_fixture}
                 ${CMAKE_CURRENT_LIST_DIR}/catchupprobe.cpp LIBS pomarel_history Qt5::Sql TIMEOUT 300)
# An earlier version's history and journal, and rows given back from item folders.
pomarel_add_test(test_historyversions SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_historyversions.cpp ${history_fixture}
                 LIBS pomarel_history Qt5::Sql TIMEOUT 300)
# A person's files in the download cache folder, through starts and finishes.
pomarel_add_test(test_cachefolderfiles SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cachefolderfiles.cpp ${history_fixture}
                 LIBS pomarel_download Qt5::Sql TIMEOUT 300)
pomarel_add_test(test_historyjournal SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_historyjournal.cpp LIBS pomarel_history
                 TIMEOUT 120)
# Killed while it keeps a change that another program's lock held back.
add_executable(history_keeper ${CMAKE_CURRENT_LIST_DIR}/history_keeper.cpp)
target_link_libraries(history_keeper PRIVATE pomarel_history)
set_target_properties(history_keeper PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
add_dependencies(test_dbmanagerthread history_keeper)

# The crash test kills this writer in the middle of a burst of statements.
add_executable(history_writer ${CMAKE_CURRENT_LIST_DIR}/history_writer.cpp)
target_link_libraries(history_writer PRIVATE pomarel_history)
set_target_properties(history_writer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
pomarel_add_test(test_historycrash SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_historycrash.cpp ${CMAKE_CURRENT_LIST_DIR}/historyinspector.cpp
                 LIBS pomarel_history Qt5::Sql TIMEOUT 300)
add_dependencies(test_historycrash history_writer)

set(item_fixture ${CMAKE_CURRENT_LIST_DIR}/itemfixture.cpp ${CMAKE_CURRENT_LIST_DIR}/recordinghost.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/statelog.cpp ${CMAKE_CURRENT_LIST_DIR}/historyinspector.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/driverfixture.cpp)
foreach(item_test test_dlitemdata test_dlitemreanalysis test_dlitemredownload test_dlitemplaylist test_titlenames)
  pomarel_add_test(${item_test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${item_test}.cpp ${item_fixture}
                   LIBS pomarel_download Qt5::Sql TIMEOUT 300)
endforeach()
# What an item saves with the settings chosen, over a site of further formats:
# from pages, and from DASH manifests.
foreach(item_test test_dlitemsaves test_dlitemdashsaves)
  pomarel_add_test(${item_test}
                   SOURCES ${CMAKE_CURRENT_LIST_DIR}/${item_test}.cpp ${CMAKE_CURRENT_LIST_DIR}/itemsaves.cpp
                           ${CMAKE_CURRENT_LIST_DIR}/formatsite.cpp ${item_fixture}
                   LIBS pomarel_download Qt5::Sql TIMEOUT 1800)
endforeach()

# The move of a finished file into the save folder; the kill test stops this
# mover in the middle of a copy.
add_executable(save_folder_mover ${CMAKE_CURRENT_LIST_DIR}/save_folder_mover.cpp)
target_link_libraries(save_folder_mover PRIVATE pomarel_download)
set_target_properties(save_folder_mover PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
pomarel_add_test(test_savefoldermove SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_savefoldermove.cpp
                 LIBS pomarel_download TIMEOUT 300)
add_dependencies(test_savefoldermove save_folder_mover)
