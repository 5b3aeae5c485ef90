// The unit that the fuzz targets' precompiled header is made for.
