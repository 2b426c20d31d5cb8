function fuzzMain( {
