// Digests of the files that resources/overlay.rc takes in. The resource
// script includes this file so that the build compiles it again when one
// of them changes. Made by assets/generate.py.
// e30dc85dc21227ef94c3452d2c60b9cc6407e146e398ca1ee54b10cdc902f003 icon_group.bin
// 9cdf5f2eb9ade7d5a0906cec0d17b19bc84bddf13e6b37836633eb6d2ed08cba icon_image.bin
// 8c1f2668fe3e772eecbaab953160300de37e9ae0671a005809a2998338af205d version_info.bin
// a7bf0bba65d1e51b7409e7662289655a57888baad4db4c8a6245b5a7eeb202ba ../../resources/overlay.manifest
// 0f87f6746dd2163c4ee94c7dcdcf817d2e86ea3424336e5127ac647d56bb299e ../../resources/overlay-amd64.manifest
