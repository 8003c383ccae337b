# ffmpeg jobs of the download core: command lines and list files, then the
# jobs themselves with the real ffmpeg, then whole downloads with yt-dlp.
pomarel_add_test(test_ffmpegcommands SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ffmpegcommands.cpp
                 LIBS pomarel_download TIMEOUT 60)
# Every job encodes with the real ffmpeg: on a busy machine that takes minutes,
# and the limit is only a last guard.
set(job_support ${CMAKE_CURRENT_LIST_DIR}/jobfixture.cpp)
pomarel_add_test(test_ffmpegjobs SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ffmpegjobs.cpp ${job_support}
                 LIBS pomarel_download TIMEOUT 900)
pomarel_add_test(test_workfilelisting SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_workfilelisting.cpp ${job_support}
                 LIBS pomarel_download TIMEOUT 120)
pomarel_add_test(test_ffmpegdownload SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ffmpegdownload.cpp
                 LIBS pomarel_download TIMEOUT 1200)
pomarel_add_test(test_ffmpegjobrunner SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ffmpegjobrunner.cpp
                 LIBS pomarel_download TIMEOUT 60)
pomarel_add_test(test_inputdurationreader SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_inputdurationreader.cpp
                 LIBS pomarel_download TIMEOUT 60)
# ffmpeg's listing of clips whose names and tags forge its lines.
foreach(test test_ffmpegdurationline test_ffmpeginputline)
  pomarel_add_test(${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp ${CMAKE_CURRENT_LIST_DIR}/listedclips.cpp
                   LIBS pomarel_download TIMEOUT 120)
endforeach()
pomarel_add_test(test_ffmpegfilejob SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ffmpegfilejob.cpp
                 LIBS pomarel_download TIMEOUT 120)
pomarel_add_test(test_outputclaim SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_outputclaim.cpp
                 LIBS pomarel_download TIMEOUT 60)
pomarel_add_test(test_mediainput SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_mediainput.cpp
                 LIBS pomarel_download TIMEOUT 300)
pomarel_add_test(test_savedextension SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_savedextension.cpp
                 LIBS pomarel_download TIMEOUT 60)
pomarel_add_test(test_pictureheader SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pictureheader.cpp
                 LIBS pomarel_download TIMEOUT 120)
