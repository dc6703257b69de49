#!/usr/bin/env bash
# Submits the level lab to Slurm: a job array of N shards, then the merge once all of them
# have ended well. Prints the two job ids.
#
#   submit-lab.sh [--tasks N] [--cpus C] [--wait] [--sbatch "OPTIONS"] LEVELS_BIN PARTS_DIR OUT_TABLE OUT_PLOT LAB_ARGS...
#
# --tasks N    shards (array tasks), default 4; --cpus C workers per task, default 1
# --wait       return when the merge has ended, with its exit code
# --sbatch     more options for both sbatch calls (a partition, an account, a time limit)
# PARTS_DIR, OUT_TABLE and OUT_PLOT must be on a folder every node sees.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tasks=4
cpus=1
wait=()
extra=()
while [ $# -gt 0 ]; do
  case $1 in
    --tasks) tasks=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --wait) wait=(--wait); shift ;;
    --sbatch) read -r -a extra <<<"$2"; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -lt 4 ]; then
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
case $tasks in '' | *[!0-9]* | 0) echo "submit-lab.sh: --tasks wants a whole number from 1, got '$tasks'" >&2; exit 2 ;; esac
case $cpus in '' | *[!0-9]* | 0) echo "submit-lab.sh: --cpus wants a whole number from 1, got '$cpus'" >&2; exit 2 ;; esac
bin=$1
parts=$2
table=$3
plot=$4
shift 4
mkdir -p "$parts"
array=$(sbatch --parsable "${extra[@]}" --array=1-"$tasks" --cpus-per-task="$cpus" \
  --output="$parts/shard-%a.log" "$here/lab-array.sh" "$bin" "$parts" "$@")
array=${array%%;*}
parts_list=()
for k in $(seq 1 "$tasks"); do parts_list+=("$parts/part-$k.lab"); done
merge=$(sbatch --parsable "${extra[@]}" "${wait[@]}" --dependency=afterok:"$array" --kill-on-invalid-dep=yes \
  --job-name=zm-lab-merge --output="$parts/merge.log" \
  --wrap="$(printf '%q ' "$bin" lab merge "${parts_list[@]}" --brief --out "$table" --plot "$plot")")
echo "array job $array, merge job ${merge%%;*}"
