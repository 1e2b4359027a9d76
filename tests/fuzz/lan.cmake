# What simvisa-server makes of the bytes a client sends: record marking,
# the RPC call header and the VXI-11 and portmapper arguments.
sfp_add_fuzzer(lan_rpc_request LIBS simvisa_server_core)
