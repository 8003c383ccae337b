# The quality and playlist dialogs; the end-to-end cases drive real download
# items through the download tests' fixture.
set(dialog_item_fixture ${PROJECT_SOURCE_DIR}/tests/download/itemfixture.cpp
    ${PROJECT_SOURCE_DIR}/tests/download/recordinghost.cpp ${PROJECT_SOURCE_DIR}/tests/download/driverfixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialoghost.cpp ${CMAKE_CURRENT_LIST_DIR}/dialogshot.cpp)
pomarel_add_test(test_qualitylabel SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_qualitylabel.cpp LIBS pomarel_pages)
foreach(dialog_test test_selectqualitywidget test_selectchannel2widget)
  pomarel_add_test(${dialog_test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${dialog_test}.cpp ${dialog_item_fixture}
                   LIBS pomarel_pages Qt5::Sql WIDGETS TIMEOUT 300)
endforeach()
