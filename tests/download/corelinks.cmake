# The core layers link no desktop library. Each probe links one core library
# whole, so that every object in it must resolve without the desktop
# libraries, and with --no-as-needed, so that its NEEDED entries show the
# library's whole link interface, not only what the probe calls.
function(pomarel_add_link_probe library)
  cmake_parse_arguments(ARG "" "" "FORBIDDEN" ${ARGN})
  set(probe linkprobe_${library})
  add_executable(${probe} ${CMAKE_CURRENT_LIST_DIR}/${probe}.cpp)
  set_target_properties(${probe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  target_link_options(${probe} PRIVATE LINKER:--no-as-needed)
  target_link_libraries(${probe} PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,pomarel_${library}>)
  add_test(NAME links_${library}
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-needed-libraries.sh $<TARGET_FILE:${probe}> ${ARG_FORBIDDEN})
endfunction()

set(desktop_libraries libQt5Gui libQt5Widgets libQt5DBus)
pomarel_add_link_probe(services FORBIDDEN ${desktop_libraries} libX11)
pomarel_add_link_probe(download FORBIDDEN ${desktop_libraries} libX11)
# The history needs QtCore and QtSql only; the network comes with the services.
pomarel_add_link_probe(history FORBIDDEN ${desktop_libraries} libX11 libcjson)
# halvery's own job is X11.
pomarel_add_link_probe(launcher FORBIDDEN ${desktop_libraries})
add_test(NAME links_halvery
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-needed-libraries.sh $<TARGET_FILE:halvery> ${desktop_libraries})
