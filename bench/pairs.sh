# Shared by the benchmark scripts: the two sides of a goal run in pairs
# (A B A B ...), a ratio is taken within each pair and the pairs' ratios are
# summarised, so the machine's drift between pairs cancels out.
# Source it; bash only.

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

ratios() { # numerators denominators (names of arrays)
  local -n a=$1 b=$2
  for i in "${!a[@]}"; do echo "scale=3; ${a[$i]} / ${b[$i]}" | bc; done
}

summary() { # label numerators denominators
  local values sorted
  mapfile -t values < <(ratios "$2" "$3")
  mapfile -t sorted < <(printf '%s\n' "${values[@]}" | sort -n)
  echo "$1: median $(median "${values[@]}") (spread ${sorted[0]} .. ${sorted[-1]}, ${#values[@]} pairs)"
}

# The mean time of one iteration, in ms, of a benchmark run alone:
# bench_ms BENCH_BINARY NAME [more benchmark flags]
bench_ms() {
  local binary=$1 name=$2
  shift 2
  # A benchmark with a minimum time of its own carries it in its name.
  "$binary" --benchmark_filter="^${name}(/min_time:.*)?\$" --benchmark_format=csv "$@" \
    2>/dev/null | awk -F, -v name="$name" '{ n = $1; gsub(/"/, "", n); sub(/\/min_time:.*/, "", n) }
    n == name {
      t = $3; u = $5; gsub(/"/, "", u)
      if (u == "ns") t /= 1e6; else if (u == "us") t /= 1e3; else if (u == "s") t *= 1e3
      print t }'
}
