# Downloader driver: command lines, item folder cache, runs with the real tools.
set(driver_support ${CMAKE_CURRENT_LIST_DIR}/driverfixture.cpp)
pomarel_add_test(test_drovitzobj_commands
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_drovitzobj_commands.cpp ${driver_support}
                 LIBS pomarel_download TIMEOUT 900)
pomarel_add_test(test_drovitzobj_folder
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_drovitzobj_folder.cpp ${driver_support}
                 LIBS pomarel_download TIMEOUT 120)
# Whole runs with the real yt-dlp, one program per group so that they run side by side.
foreach(group analysis hostile restores saves sitefiles stops subtitlenames thumbnails workfiles)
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
# The restore test kills this downloader at the moment it looks at.
add_executable(stopped_downloader ${CMAKE_CURRENT_LIST_DIR}/stopped_downloader.cpp)
target_link_libraries(stopped_downloader PRIVATE pomarel_download)
set_target_properties(stopped_downloader PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
add_dependencies(test_drovitzobj_restores stopped_downloader)
# It also starts the history's load, as the next start does.
target_sources(test_drovitzobj_restores PRIVATE ${CMAKE_CURRENT_LIST_DIR}/historysteps.cpp
               ${CMAKE_CURRENT_LIST_DIR}/loadreceiver.cpp ${CMAKE_CURRENT_LIST_DIR}/loadreceiver.h)
# What downloads leave in the cache once no attempt will use it.
pomarel_add_test(test_recordedfinishleftovers
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_recordedfinishleftovers.cpp ${driver_support}
                         ${CMAKE_CURRENT_LIST_DIR}/driverrunsite.cpp
                 LIBS pomarel_download TIMEOUT 300)
# The watch of a run's files, in a folder of many others.
pomarel_add_test(test_runwatch SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_runwatch.cpp
                 LIBS pomarel_download TIMEOUT 120)
