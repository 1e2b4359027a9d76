# The simulated VISA library: bench loader, SCPI messages, channel lists,
# resource names, find expressions, and sequences of VISA calls.
foreach(name simvisa_bench simvisa_scpi simvisa_channel_list simvisa_resource_name
             simvisa_find_expression simvisa_calls)
    sfp_add_fuzzer(${name} LIBS simvisa_core)
endforeach()
