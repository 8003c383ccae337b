# Downloader driver: command lines, item folder cache, runs with the real tools.
set(driver_support ${CMAKE_CURRENT_LIST_DIR}/driverfixture.cpp)
pomarel_add_test(test_drovitzobj_commands
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_drovitzobj_commands.cpp ${driver_support}
                 LIBS pomarel_download TIMEOUT 900)
pomarel_add_test(test_drovitzobj_folder
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_drovitzobj_folder.cpp ${driver_support}
                 LIBS pomarel_download TIMEOUT 120)
# Whole runs with the real yt-dlp, one program per group so that they run side by side.
foreach(group analysis saves stops)
  pomarel_add_test(test_drovitzobj_${group}
                   SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_drovitzobj_${group}.cpp ${driver_support}
                           ${CMAKE_CURRENT_LIST_DIR}/driverrunsite.cpp
                   LIBS pomarel_download TIMEOUT 900)
endforeach()
pomarel_add_test(test_drovitzobj_standins
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_drovitzobj_standins.cpp ${driver_support}
                 LIBS pomarel_download TIMEOUT 600)
pomarel_add_test(test_downloaderoutput SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_downloaderoutput.cpp
                 LIBS pomarel_download TIMEOUT 300)
