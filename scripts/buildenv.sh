# Sourced by the build scripts: how many jobs to run and the compiler launcher.
# CMAKE_BUILD_PARALLEL_LEVEL, when set, chooses the job count; otherwise every core.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  # Worktrees and clean clones share one cache: paths under the parent folder hash as relative.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$root")}
  export CCACHE_NOHASHDIR=1
  # A hit hashes every header its source includes; the inode cache hashes each unchanged header once.
  export CCACHE_INODECACHE=${CCACHE_INODECACHE:-true}
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# One line before a build whose folder has not built the program yet: that first build is long.
# Arguments: the build folder.
announce_first_build() {
  if [ ! -e "$1/src/shell/tessivo" ]; then
    echo "First build in $1: several hundred compile steps on $jobs jobs, which take a long while" \
      "(the README gives times); later builds redo only what changed."
  fi
}
