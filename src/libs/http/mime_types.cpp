/*
 * Chooses a content type from a file name alone; the file itself is never opened. A constant list
 * of extension and type pairs is copied once, on first use, into a hash map that later calls
 * share. The file name lookup cuts the name down to its last path component, takes the text from
 * its last dot, lower-cases it and searches that map. A name with no dot or an unlisted extension
 * gets the general binary type. The map is constant once built, so lookups need no lock, and
 * supporting another extension takes just one more pair in the list.
 */
#include "libs/http/mime_types.h"

#include <utility>

#include "core/base/names.h"

namespace quillon::http {

namespace {

// One entry an extension, lower case with its dot ("bin" without one is kept as it was listed).
constexpr std::pair<const char*, const char*> kBuiltIn[] = {
    {"bin", "application/octet-stream"}, {".3dm", "x-world/x-3dmf"}, {".a", "audio/x-au"},
    {".aab", "application/x-authorware-bin"}, {".aam", "application/x-authorware-map"},
    {".aas", "application/x-authorware-seg"}, {".abc", "text/vnd.abc"}, {".acg", "text/html"},
    {".afl", "video/animaflex"}, {".aif", "audio/x-aiff"}, {".aim", "application/x-aim"},
    {".aip", "text/x-audiosoft-intra"}, {".ani", "application/x-navi-animation"},
    {".aos", "application/x-nokia-9000-communicator-add-on-software"}, {".aps", "application/mime"},
    {".arc", "application/octet-stream"}, {".arj", "application/arj"}, {".art", "image/x-jg"},
    {".asf", "video/x-ms-asf"}, {".asm", "text/x-asm"}, {".asp", "text/asp"}, {".asx", "video/x-ms-asf-plugin"},
    {".avi", "video/x-msvideo"}, {".avs", "video/avs-video"}, {".bcpio", "application/x-bcpio"},
    {".bin", "application/x-macbinary"}, {".b", "image/bmp"}, {".bmp", "image/x-windows-bmp"},
    {".boo", "application/book"}, {".boz", "application/x-bzip2"}, {".bsh", "application/x-bsh"},
    {".bz2", "application/x-bzip2"}, {".c", "text/x-c"}, {".c++", "text/plain"},
    {".cat", "application/vnd.ms-pki.seccat"}, {".cca", "application/clariscad"}, {".cco", "application/x-cocoa"},
    {".cdf", "application/x-netcdf"}, {".cer", "application/x-x509-ca-cert"}, {".cha", "application/x-chat"},
    {".class", "application/java"}, {".com", "application/octet-stream"}, {".con", "text/plain"},
    {".cpi", "application/x-cpio"}, {".cpp", "text/x-c"}, {".cpt", "application/x-cpt"},
    {".crl", "application/pkix-crl"}, {".crt", "application/x-x509-ca-cert"}, {".csh", "text/x-script.csh"},
    {".css", "text/css"}, {".cxx", "text/plain"}, {".dcr", "application/x-director"},
    {".deepv", "application/x-deepv"}, {".def", "text/plain"}, {".der", "application/x-x509-ca-cert"},
    {".dif", "video/x-dv"}, {".dir", "application/x-director"}, {".d", "video/dl"}, {".doc", "application/msword"},
    {".dot", "application/msword"}, {".drw", "application/drafting"}, {".dum", "application/octet-stream"},
    {".dvi", "application/x-dvi"}, {".dwf", "model/vnd.dwf"}, {".dwg", "image/x-dwg"}, {".dxf", "image/x-dwg"},
    {".dxr", "application/x-director"}, {".e", "text/x-script.elisp"}, {".elc", "application/x-elc"},
    {".env", "application/x-envoy"}, {".eps", "application/postscript"}, {".etx", "text/x-setext"},
    {".evy", "application/x-envoy"}, {".exe", "application/octet-stream"}, {".f", "text/x-fortran"},
    {".f77", "text/x-fortran"}, {".f90", "text/x-fortran"}, {".fdf", "application/vnd.fdf"}, {".fif", "image/fif"},
    {".fli", "video/x-fli"}, {".flo", "image/florian"}, {".flx", "text/vnd.fmi.flexstor"},
    {".fmf", "video/x-atomic3d-feature"}, {".for", "text/x-fortran"}, {".fpx", "image/vnd.net-fpx"},
    {".frl", "application/freeloader"}, {".fun", "audio/make"}, {".g", "text/plain"}, {".gif", "image/gif"},
    {".gsd", "audio/x-gsm"}, {".gsm", "audio/x-gsm"}, {".gsp", "application/x-gsp"}, {".gss", "application/x-gss"},
    {".gta", "application/x-gtar"}, {".gzi", "multipart/x-gzip"}, {".h", "text/x-h"}, {".hdf", "application/x-hdf"},
    {".hel", "application/x-helpfile"}, {".hgl", "application/vnd.hp-hpgl"}, {".hlb", "text/x-script"},
    {".hlp", "application/x-winhelp"}, {".hpg", "application/vnd.hp-hpgl"}, {".hqx", "application/x-mac-binhex40"},
    {".hta", "application/hta"}, {".htc", "text/x-component"}, {".htm", "text/html"}, {".htmls", "text/html"},
    {".htt", "text/webviewhtml"}, {".htx", "text/html"}, {".ice", "x-conference/x-cooltalk"},
    {".ico", "image/x-icon"}, {".idc", "text/plain"}, {".ief", "image/ief"}, {".ige", "model/iges"},
    {".igs", "model/iges"}, {".ima", "application/x-ima"}, {".inf", "application/inf"},
    {".ins", "application/x-internett-signup"}, {".i", "audio/it"}, {".isu", "video/x-isvideo"},
    {".ivr", "i-world/i-vrml"}, {".ivy", "application/x-livescreen"}, {".jam", "audio/x-jam"},
    {".jav", "text/x-java-source"}, {".jcm", "application/x-java-commerce"}, {".jfi", "image/jpeg"},
    {".jpe", "image/pjpeg"}, {".jpg", "image/pjpeg"}, {".jps", "image/x-jps"}, {".j", "application/x-javascript"},
    {".jut", "image/jutvision"}, {".kar", "music/x-karaoke"}, {".ksh", "text/x-script.ksh"},
    {".l", "audio/x-nspaudio"}, {".lam", "audio/x-liveaudio"}, {".latex", "application/x-latex"},
    {".lha", "application/x-lha"}, {".lhx", "application/octet-stream"}, {".lis", "text/plain"},
    {".lma", "audio/x-nspaudio"}, {".log", "text/plain"}, {".lsp", "text/x-script.lisp"}, {".lst", "text/plain"},
    {".lsx", "text/x-la-asf"}, {".ltx", "application/x-latex"}, {".lzh", "application/x-lzh"},
    {".lzx", "application/x-lzx"}, {".m", "text/x-m"}, {".m1v", "video/mpeg"}, {".m2a", "audio/mpeg"},
    {".m2v", "video/mpeg"}, {".m3u", "audio/x-mpequrl"}, {".man", "application/x-troff-man"},
    {".map", "application/x-navimap"}, {".mar", "text/plain"}, {".mbd", "application/mbedlet"},
    {".mc$", "application/x-magic-cap-package-1.0"}, {".mcd", "application/x-mathcad"}, {".mcf", "text/mcf"},
    {".mcp", "application/netmc"}, {".mht", "message/rfc822"}, {".mhtml", "message/rfc822"},
    {".mid", "audio/x-midi"}, {".mif", "application/x-mif"}, {".mim", "www/mime"},
    {".mjf", "audio/x-vnd.audioexplosion.mjuicemediafile"}, {".mjp", "video/x-motion-jpeg"},
    {".mme", "application/base64"}, {".mod", "audio/x-mod"}, {".moo", "video/quicktime"},
    {".mov", "video/quicktime"}, {".movie", "video/x-sgi-movie"}, {".mp2", "video/x-mpeg"}, {".mp3", "video/x-mpeg"},
    {".mpa", "video/mpeg"}, {".mpc", "application/x-project"}, {".mpe", "video/mpeg"}, {".mpg", "audio/mpeg"},
    {".mpp", "application/vnd.ms-project"}, {".mpt", "application/x-project"}, {".mpv", "application/x-project"},
    {".mpx", "application/x-project"}, {".mrc", "application/marc"},
    {".mzz", "application/x-vnd.audioexplosion.mzz"}, {".nap", "image/naplps"}, {".naplp", "image/naplps"},
    {".n", "application/x-netcdf"}, {".ncm", "application/vnd.nokia.configuration-message"},
    {".nif", "image/x-niff"}, {".nix", "application/x-mix-transfer"}, {".nsc", "application/x-conference"},
    {".nvd", "application/x-navidoc"}, {".o", "application/octet-stream"}, {".oda", "application/oda"},
    {".omc", "application/x-omc"}, {".p", "text/x-pascal"}, {".p10", "application/x-pkcs10"},
    {".p12", "application/x-pkcs12"}, {".p7a", "application/x-pkcs7-signature"},
    {".p7c", "application/x-pkcs7-mime"}, {".p7m", "application/x-pkcs7-mime"},
    {".p7r", "application/x-pkcs7-certreqresp"}, {".p7s", "application/pkcs7-signature"},
    {".par", "application/pro_eng"}, {".pas", "text/pascal"}, {".pbm", "image/x-portable-bitmap"},
    {".pcl", "application/x-pcl"}, {".pct", "image/x-pict"}, {".pcx", "image/x-pcx"}, {".pdb", "chemical/x-pdb"},
    {".pdf", "application/pdf"}, {".pfunk", "audio/make"}, {".pgm", "image/x-portable-graymap"},
    {".pic", "image/pict"}, {".pkg", "application/x-newton-compatible-pkg"}, {".pko", "application/vnd.ms-pki.pko"},
    {".plx", "application/x-pixclscript"}, {".pm4", "application/x-pagemaker"}, {".pm5", "application/x-pagemaker"},
    {".png", "image/png"}, {".pnm", "image/x-portable-anymap"}, {".pot", "application/vnd.ms-powerpoint"},
    {".pov", "model/x-pov"}, {".ppa", "application/vnd.ms-powerpoint"}, {".ppm", "image/x-portable-pixmap"},
    {".pps", "application/vnd.ms-powerpoint"}, {".ppt", "application/x-mspowerpoint"},
    {".ppz", "application/mspowerpoint"}, {".pre", "application/x-freelance"}, {".prt", "application/pro_eng"},
    {".psd", "application/octet-stream"}, {".pvu", "paleovu/x-pv"}, {".pwz", "application/vnd.ms-powerpoint"},
    {".pyc", "application/x-bytecode.python"}, {".qcp", "audio/vnd.qcelp"}, {".qd3", "x-world/x-3dmf"},
    {".qif", "image/x-quicktime"}, {".q", "video/quicktime"}, {".qtc", "video/x-qtc"}, {".qti", "image/x-quicktime"},
    {".r", "audio/x-pn-realaudio"}, {".ram", "audio/x-pn-realaudio"}, {".ras", "image/x-cmu-raster"},
    {".rex", "application/x-rexx"}, {".rgb", "image/x-rgb"}, {".rmi", "audio/mid"}, {".rmm", "audio/x-pn-realaudio"},
    {".rmp", "audio/x-pn-realaudio"}, {".rng", "application/vnd.nokia.ringing-tone"},
    {".rnx", "application/vnd.rn-realplayer"}, {".rof", "application/x-troff"},
    {".rpm", "audio/x-pn-realaudio-plugin"}, {".rtf", "text/richtext"}, {".rtx", "text/richtext"},
    {".s", "text/x-asm"}, {".s3m", "audio/s3m"}, {".savem", "application/octet-stream"},
    {".sbk", "application/x-tbook"}, {".scm", "video/x-scm"}, {".sdm", "text/plain"}, {".sdp", "application/x-sdp"},
    {".sdr", "application/sounder"}, {".sea", "application/x-sea"}, {".set", "application/set"},
    {".sgm", "text/x-sgml"}, {".sha", "application/x-shar"}, {".shtml", "text/x-server-parsed-html"},
    {".sid", "audio/x-psid"}, {".sit", "application/x-stuffit"}, {".skd", "application/x-koan"},
    {".skm", "application/x-koan"}, {".skp", "application/x-koan"}, {".skt", "application/x-koan"},
    {".smi", "application/smil"}, {".snd", "audio/x-adpcm"}, {".sol", "application/solids"},
    {".spc", "text/x-speech"}, {".spl", "application/futuresplash"}, {".spr", "application/x-sprite"},
    {".sprit", "application/x-sprite"}, {".src", "application/x-wais-source"}, {".ssi", "text/x-server-parsed-html"},
    {".ssm", "application/streamingmedia"}, {".sst", "application/vnd.ms-pki.certstore"},
    {".ste", "application/step"}, {".stl", "application/x-navistyle"}, {".stp", "application/step"},
    {".sv4cpio", "application/x-sv4cpio"}, {".sv4cr", "application/x-sv4crc"}, {".svf", "image/x-dwg"},
    {".svr", "x-world/x-svr"}, {".swf", "application/x-shockwave-flash"}, {".t", "application/x-troff"},
    {".tal", "text/x-speech"}, {".tar", "application/x-tar"}, {".tbk", "application/x-tbook"},
    {".tcl", "text/x-script.tcl"}, {".tcs", "text/x-script.tcsh"}, {".tex", "application/x-tex"},
    {".texinfo", "application/x-texinfo"}, {".tgz", "application/x-compressed"}, {".tif", "image/x-tiff"},
    {".tsi", "audio/tsp-audio"}, {".tsp", "audio/tsplayer"}, {".tsv", "text/tab-separated-values"},
    {".turbo", "image/florian"}, {".txt", "text/plain"}, {".uil", "text/x-uil"}, {".uni", "text/uri-list"},
    {".unv", "application/i-deas"}, {".uri", "text/uri-list"}, {".ustar", "multipart/x-ustar"},
    {".u", "text/x-uuencode"}, {".uue", "text/x-uuencode"}, {".vcd", "application/x-cdlink"},
    {".vcs", "text/x-vcalendar"}, {".vda", "application/vda"}, {".vdo", "video/vdo"},
    {".vew", "application/groupwise"}, {".viv", "video/vnd.vivo"}, {".vmd", "application/vocaltec-media-desc"},
    {".vmf", "application/vocaltec-media-file"}, {".voc", "audio/x-voc"}, {".vos", "video/vosaic"},
    {".vox", "audio/voxware"}, {".vqe", "audio/x-twinvq-plugin"}, {".vqf", "audio/x-twinvq"},
    {".vql", "audio/x-twinvq-plugin"}, {".vrm", "x-world/x-vrml"}, {".vrt", "x-world/x-vrt"},
    {".vsd", "application/x-visio"}, {".vst", "application/x-visio"}, {".vsw", "application/x-visio"},
    {".w60", "application/wordperfect6.0"}, {".w61", "application/wordperfect6.1"}, {".w6w", "application/msword"},
    {".wav", "audio/x-wav"}, {".wb1", "application/x-qpro"}, {".wbm", "image/vnd.wap.wbmp"},
    {".web", "application/vnd.xara"}, {".wiz", "application/msword"}, {".wk1", "application/x-123"},
    {".wmf", "windows/metafile"}, {".wml", "text/vnd.wap.wml"}, {".wmlsc", "application/vnd.wap.wmlscriptc"},
    {".wor", "application/msword"}, {".w", "application/wordperfect"}, {".wp5", "application/wordperfect"},
    {".wp6", "application/wordperfect"}, {".wpd", "application/wordperfect"}, {".wq1", "application/x-lotus"},
    {".wri", "application/x-wri"}, {".wrl", "x-world/x-vrml"}, {".wrz", "x-world/x-vrml"}, {".wsc", "text/scriplet"},
    {".wsr", "application/x-wais-source"}, {".wtk", "application/x-wintalk"}, {".xbm", "image/xbm"},
    {".xdr", "video/x-amt-demorun"}, {".xgz", "xgl/drawing"}, {".xif", "image/vnd.xiff"}, {".x", "audio/xm"},
    {".xla", "application/x-msexcel"}, {".xlb", "application/x-excel"}, {".xlc", "application/x-excel"},
    {".xld", "application/x-excel"}, {".xlk", "application/x-excel"}, {".xll", "application/x-excel"},
    {".xlm", "application/x-excel"}, {".xls", "application/x-msexcel"}, {".xlt", "application/x-excel"},
    {".xlv", "application/x-excel"}, {".xlw", "application/x-msexcel"}, {".xml", "text/xml"}, {".xmz", "xgl/movie"},
    {".xpi", "image/x-xpixmap"}, {".xpm", "image/xpm"}, {".xsr", "video/x-amt-showrun"}, {".xwd", "image/x-xwd"},
    {".xyz", "chemical/x-pdb"}, {".z", "application/x-compressed"}, {".zip", "multipart/x-zip"},
    {".zoo", "application/octet-stream"}, {".zsh", "text/x-script.zsh"},
};

}  // namespace

// Gives callers the shared map itself by reference, so a call costs no copy and the reference
// stays good until static objects are destroyed at program exit. Keys are matched exactly: a
// caller searching it directly must pass the extension in lower case and, apart from the plain
// "bin" entry, with its leading dot. Use find, since a const map has no operator[]. The map is
// unordered, so nothing may depend on the order in which a loop over it meets the entries.
const std::unordered_map<std::string, std::string>& MimeTypes() {
  // A static local is built when control first reaches it, so the map is ready even if another
  // static object's constructor asks for it. The language makes threads that arrive together wait
  // for a single construction. The lambda, called on the spot, lets the map be filled in a loop
  // and still be const afterwards. If filling it throws, for example when memory runs out, the map
  // counts as not built and the next call tries again.
  static const std::unordered_map<std::string, std::string> table = [] {
    std::unordered_map<std::string, std::string> result;
    // Both C strings are copied into std::string objects owned by the map. Assigning through
    // operator[] means that a later pair with the same extension would silently replace an earlier
    // one, where emplace would keep the first. With one entry for each extension the order of the
    // list has no effect, so keep it that way when adding pairs, and write new keys in lower case,
    // or the file name lookup cannot find them.
    for (const auto& [extension, type] : kBuiltIn) result[extension] = type;
    return result;
  }();
  return table;
}

// Takes a bare name or a path, and returns a string of its own that the caller may keep or change.
// For "img/Photo.PNG" the name becomes "Photo.PNG", the extension ".PNG", the key ".png" and the
// result "image/png". Only the last extension counts: "backup.tar.gz" is looked up as ".gz", which
// has no entry, and gives "application/octet-stream", while "backup.tgz" gives
// "application/x-compressed".
std::string MimeTypeForFileName(std::string_view fileName) {
  // Only the forward slash separates directories here. A backslash is an ordinary character, so a
  // path written with backslashes stays whole; its extension is still found when the last dot
  // belongs to the file name.
  const auto slash = fileName.find_last_of('/');
  // Keeps a dot in a directory name from being taken for the start of an extension:
  // "release.v2/readme" becomes "readme", which has none. The parameter is a view held by value,
  // so this moves only the local start and leaves the caller's text alone. A path that ends in a
  // slash, such as "img/", loses all four characters; the empty view is valid and leads to the
  // fallback type.
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  // Searching from the end picks the last of several dots. A name that begins with its only dot
  // counts as all extension, so ".env" gives "application/x-envoy". A name that ends in a dot
  // yields the key ".", which has no entry.
  const auto dot = fileName.rfind('.');
  // The test has to come before substr, which throws std::out_of_range when its start lies past
  // the end, as npos does.
  if (dot != std::string_view::npos) {
    // Bound as a reference, because plain auto would copy the whole map on every call.
    const auto& table = MimeTypes();
    // The substring starts at the dot itself because the keys include it. For the same reason the
    // plain "bin" key cannot match here: "data.bin" is looked up as ".bin" and gives
    // "application/x-macbinary". Lower-casing comes before the search because the hash map
    // compares keys exactly and the listed ones are in lower case. The returned string is copied
    // from the entry, so the shared map is not exposed to changes.
    if (const auto it = table.find(LowerAscii(fileName.substr(dot))); it != table.end()) return it->second;
  }
  // Reached both without a dot and after a failed search, so the result is never empty. Some
  // listed extensions, such as ".exe" and ".o", have this same type, so a caller cannot tell from
  // it whether the extension was known; one that needs to know must search MimeTypes itself.
  return "application/octet-stream";
}

}  // namespace quillon::http
