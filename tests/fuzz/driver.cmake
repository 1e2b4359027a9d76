# Fuzz targets of the instrument driver: its answer parser, its channel-list check, and its C
# API over a hostile VISA library whose answers are the fuzzer's bytes.
sfp_add_fuzzer(driver_answer_parser LIBS kvq7315s_core)
sfp_add_fuzzer(driver_channel_list LIBS kvq7315s_core)

# The hostile VISA: every status, count and answer byte comes from the input.
add_library(hostile_visa SHARED ${CMAKE_CURRENT_SOURCE_DIR}/HostileVisa.cpp)
target_include_directories(hostile_visa PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(hostile_visa PROPERTIES AUTOMOC OFF)

sfp_add_fuzzer(driver_c_api LIBS kvq7315s_32 ${CMAKE_DL_LIBS})
target_include_directories(fuzz_driver_c_api PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(fuzz_driver_c_api PRIVATE
    SFP_HOSTILE_VISA="$<TARGET_FILE:hostile_visa>")
add_dependencies(fuzz_driver_c_api hostile_visa)
