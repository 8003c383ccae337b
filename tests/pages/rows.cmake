# The downloading row, the Downloaded tab and the clip-or-playlist question.
pomarel_add_test(test_dlitemwidget SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dlitemwidget.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/../platform/openedurls.cpp ${CMAKE_CURRENT_LIST_DIR}/../platform/openedurls.h
                 LIBS pomarel_pages WIDGETS)
pomarel_add_test(test_finishedlistwidget SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_finishedlistwidget.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/../download/historyinspector.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/../platform/privatebus.cpp ${CMAKE_CURRENT_LIST_DIR}/../platform/privatebus.h
                 ${CMAKE_CURRENT_LIST_DIR}/../platform/fakefilemanager.h
                 LIBS pomarel_pages Qt5::Sql Qt5::DBus WIDGETS)
pomarel_add_test(test_checkqurlitem SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_checkqurlitem.cpp LIBS pomarel_pages WIDGETS)
pomarel_add_test(test_rows_screenshot SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_rows_screenshot.cpp LIBS pomarel_pages WIDGETS XVFB)
pomarel_add_test(test_finishedredownload SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_finishedredownload.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/pagefixture.cpp ${CMAKE_CURRENT_LIST_DIR}/../download/historyinspector.cpp
                 LIBS pomarel_pages Qt5::Sql WIDGETS)
