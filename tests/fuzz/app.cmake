# Fuzz targets of the program: the recognition of its command-line options.
sfp_add_fuzzer(app_command_line LIBS app_options)
