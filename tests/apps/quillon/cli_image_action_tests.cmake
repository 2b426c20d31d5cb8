# The image actions through the runner over images the project makes with gm and exiftool:
# a file set turned, halved and written as PNG into a new folder that keeps its folders, then
# a JPEG turned losslessly by its EXIF orientation in place; the run prints gm's sizes.
quillon_cli_test(kwfile_images STATUS 0 ARGS "images.tqp5"
  WORKDIR ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile
  GOLDEN ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/images.golden
  LAST_LINE "Run result: OK")
