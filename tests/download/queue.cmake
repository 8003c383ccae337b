# The download queue, the history's operations and the link intake rules, without widgets.
pomarel_add_test(test_downloadqueue SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_downloadqueue.cpp ${item_fixture}
                 LIBS pomarel_download Qt5::Sql TIMEOUT 600)
pomarel_add_test(test_downloadhistory SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_downloadhistory.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/historyinspector.cpp ${CMAKE_CURRENT_LIST_DIR}/recordinghost.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/historyholder.cpp
                 LIBS pomarel_download Qt5::Sql)
pomarel_add_test(test_linkrules SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_linkrules.cpp LIBS pomarel_download)
pomarel_add_test(test_removeddownloadleftovers
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_removeddownloadleftovers.cpp ${item_fixture}
                 LIBS pomarel_download Qt5::Sql TIMEOUT 600)
