# The image actions through the runner over images the project makes with gm and exiftool:
# a file set turned, halved and written as PNG into a new folder that keeps its folders, then
# a JPEG turned losslessly by its EXIF orientation in place; the run prints gm's sizes.
quillon_cli_test(kwfile_images STATUS 0 ARGS "images.tqp5"
  WORKDIR ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile
  GOLDEN ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile/images.golden
  LAST_LINE "Run result: OK")

# A JPEG marked as turned (EXIF orientation 6) turned upright into PNG, TIFF and JPEG: each output
# says orientation 1, so no viewer turns it again. A truncated JPEG fails the action with the
# decoder's words, whether it was to be written into a new folder or over itself: nothing is
# written and the original stays as it was.
quillon_cli_test(kwfile_image_faults STATUS 0 ARGS "image_faults.tqp5"
  WORKDIR ${CMAKE_SOURCE_DIR}/tests/fixtures/kwfile
  OUT_HAS "out/rot.png 64x96 1|out/rot.tiff 64x96 1|out/rot.jpg 64x96 1|Premature end of JPEG file|cut.jpg unchanged|Information: 0"
  OUT_LACKS "Saved to cutout"
  LAST_LINE "Run result: OK")
