# Downloader driver: command lines, item folder cache, runs with the real tools.
set(driver_support ${CMAKE_CURRENT_LIST_DIR}/driverfixture.cpp)
pomarel_add_test(test_drovitzobj_commands
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_drovitzobj_commands.cpp ${driver_support}
                 LIBS pomarel_download TIMEOUT 180)
pomarel_add_test(test_drovitzobj_folder
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_drovitzobj_folder.cpp ${driver_support}
                 LIBS pomarel_download TIMEOUT 120)
pomarel_add_test(test_drovitzobj_runs
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_drovitzobj_runs.cpp ${driver_support}
                 LIBS pomarel_download TIMEOUT 300)
pomarel_add_test(test_drovitzobj_standins
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_drovitzobj_standins.cpp ${driver_support}
                 LIBS pomarel_download TIMEOUT 180)
