# A link whose analysis returns a list goes down the list path (uses item.cmake's fixture).
pomarel_add_test(test_dlitemfeed SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dlitemfeed.cpp ${item_fixture}
                 ${CMAKE_CURRENT_LIST_DIR}/loadreceiver.cpp ${CMAKE_CURRENT_LIST_DIR}/loadreceiver.h
                 LIBS pomarel_download Qt5::Sql TIMEOUT 900)
