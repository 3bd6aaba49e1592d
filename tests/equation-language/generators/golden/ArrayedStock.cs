namespace Tarnwell.Lang.Simulations.Auto {
	public class Model1 : object, Tarnwell.Lang.Simulations.SimulationModel {
		public Tarnwell.Lang.Simulations.SimulationParameterCollection Parameters {
			get {
				return this.parameters;
			}
		}

		private Tarnwell.Lang.Simulations.SimulationParameterCollection parameters = new Tarnwell.Lang.Simulations.SimulationParameterCollection(new Tarnwell.Lang.Simulations.SimulationParameter[0]);

		public Tarnwell.Lang.Simulations.SimulationIterator Simulate(Tarnwell.Lang.Simulations.SimulationRun run) {
			return this.Simulate(run, this.parameters);
		}

		public Tarnwell.Lang.Simulations.SimulationIterator Simulate(Tarnwell.Lang.Simulations.SimulationRun run, Tarnwell.Lang.Simulations.SimulationParameterCollection pars) {

			if ((run.Context.Method == Tarnwell.Lang.Simulations.SimulationMethod.Euler)) {
				return new EulerProcess(run, pars);
			} else {
				if ((run.Context.Method == Tarnwell.Lang.Simulations.SimulationMethod.RungeKutta2)) {
					return new RK2Process(run, pars);
				} else {
					if ((run.Context.Method == Tarnwell.Lang.Simulations.SimulationMethod.RungeKutta4)) {
						return new RK4Process(run, pars);
					} else {
						throw new System.ArgumentException();
					}
				}
			}
		}

		public void Dispose() {
		}

		public class EulerProcess : object, Tarnwell.Lang.Simulations.SimulationIterator {
			private double var1;

			private double var2;

			private double var3;

			private double var4;

			private int var5;

			private double var6;

			private double[] var7;

			private int var8;

			private int var9;

			private int start10D;

			private int last10D;

			private double[] var11;

			private int var12;

			private int var13;

			private int start14D;

			private int last14D;

			private double[] var15;

			private int var16;

			private int var17;

			private int start18D;

			private int last18D;

			private double[] var19;

			private double[] var19K1;

			private double[] var20;

			private int[] var21;

			private double var22;

			private double var23;

			private Tarnwell.Lang.Simulations.SimulationRun run;

			private double mint;

			private double maxt;

			private double limitt;

			private double t;

			private double dt;

			private bool started;

			private Tarnwell.Lang.Simulations.SimulationConstantCollection constants;

			private Tarnwell.Lang.Simulations.SimulationVariableCollection variables;

			private Tarnwell.Lang.Simulations.SimulationTableCollection tables;

			private Tarnwell.Lang.Simulations.SimulationFunctionCollection functions;

			public Tarnwell.Lang.Simulations.SimulationRun Run {
				get {
					return this.run;
				}
			}

			public double MinTime {
				get {
					return this.mint;
				}
			}

			public double MaxTime {
				get {
					return this.maxt;
				}
			}

			public double DTime {
				get {
					return this.dt;
				}
			}

			public double Time {
				get {
					return this.t;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationConstantCollection Constants {
				get {
					return this.constants;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationVariableCollection Variables {
				get {
					return this.variables;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationTableCollection Tables {
				get {
					return this.tables;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationFunctionCollection Functions {
				get {
					return this.functions;
				}
			}

			public bool IsIterated {
				get {
					return this.started;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationMethod Method {
				get {
					return Tarnwell.Lang.Simulations.SimulationMethod.Euler;
				}
			}

			public EulerProcess(Tarnwell.Lang.Simulations.SimulationRun run, Tarnwell.Lang.Simulations.SimulationParameterCollection parameters) {

				this.Initialize(run, parameters);
			}

			public void Dispose() {
			}

			public void Initialize(Tarnwell.Lang.Simulations.SimulationRun run, Tarnwell.Lang.Simulations.SimulationParameterCollection parameters) {

				Tarnwell.Lang.Simulations.SimulationContext ctx = run.Context;

				if ((this.Method != ctx.Method)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidMethodException();
				}

				// initialization of simple variables
				this.var5 = 1;
				this.var1 = ((double)(0.0));
				this.var2 = ((double)(10.0));
				this.var4 = ((double)(1.0));
				this.var8 = 1;
				this.var9 = 3;
				this.start10D = this.var8;
				this.last10D = this.var9;
				this.var7 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var9 - this.var8) + 1))));
				for (int i0 = this.var8; (i0 <= this.var9); i0 = (i0 + 1)) {
					this.var7[(i0 - this.var8)] = (0.1 * System.Convert.ToDouble(i0));
				}
				this.var12 = 1;
				this.var13 = 3;
				this.start14D = this.var12;
				this.last14D = this.var13;
				this.var16 = 1;
				this.var17 = 3;
				this.start18D = this.var16;
				this.last18D = this.var17;
				this.var21 = ((int[])(System.Array.CreateInstance(typeof(int), ((this.var17 - this.var16) + 1))));
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var21[(i0 - this.var16)] = 100;
				}

				// initialization of special variables
				this.run = run;
				this.mint = this.var1;
				this.maxt = this.var2;
				this.dt = this.var4;
				this.t = this.mint;
				this.limitt = (this.maxt - (this.dt * 0.75));
				this.started = false;

				if ((this.dt <= 0.0)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidDTimeException();
				}

				// initialization of iterative variables
				this.var6 = this.mint;
				this.var3 = this.var6;
				this.var19 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				this.var19K1 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19[(i0 - this.var16)] = System.Convert.ToDouble(this.var21[(i0 - this.var16)]);
				}
				this.var15 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var15[(i0 - this.var16)] = this.var19[(i0 - this.var16)];
				}
				this.var23 = 0;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var23 = (this.var23 + this.var15[(i0 - this.var16)]);
				}
				this.var22 = this.var23;
				this.var11 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var13 - this.var12) + 1))));
				for (int i0 = this.var12; (i0 <= this.var13); i0 = (i0 + 1)) {
					this.var11[(i0 - this.var12)] = (this.var7[(i0 - this.var8)] * this.var15[(i0 - this.var16)]);
				}
				this.var20 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var20[(i0 - this.var16)] = (0.0 - this.var11[(i0 - this.var12)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19K1[(i0 - this.var16)] = this.var20[(i0 - this.var16)];
				}

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5)), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4) });

				this.variables = new Tarnwell.Lang.Simulations.SimulationVariableCollection(new Tarnwell.Lang.Simulations.SimulationVariable[] { new Tarnwell.Lang.Simulations.SimulationVariable(3L, "time", 0, this.var3), new Tarnwell.Lang.Simulations.SimulationVariable(22L, "total", 1, this.var22) });

				this.tables = new Tarnwell.Lang.Simulations.SimulationTableCollection(new Tarnwell.Lang.Simulations.SimulationTable[0]);

				this.functions = new Tarnwell.Lang.Simulations.SimulationFunctionCollection(new Tarnwell.Lang.Simulations.SimulationFunction[0]);
			}

			public void Correct(Tarnwell.Lang.Simulations.SimulationParameterCollection parameters, Tarnwell.Lang.Simulations.SimulationPoint point) {

				if ((this.IsIterated != true)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.NotIteratedException();
				}

				// correction of simple variables
				this.var5 = 1;
				this.var1 = ((double)(0.0));
				this.var2 = ((double)(10.0));
				this.var4 = ((double)(1.0));
				this.var8 = 1;
				this.var9 = 3;
				this.start10D = this.var8;
				this.last10D = this.var9;
				if ((this.var7.Length != ((this.var9 - this.var8) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				for (int i0 = this.var8; (i0 <= this.var9); i0 = (i0 + 1)) {
					this.var7[(i0 - this.var8)] = (0.1 * System.Convert.ToDouble(i0));
				}
				this.var12 = 1;
				this.var13 = 3;
				this.start14D = this.var12;
				this.last14D = this.var13;
				this.var16 = 1;
				this.var17 = 3;
				this.start18D = this.var16;
				this.last18D = this.var17;

				if ((this.mint != this.var1)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedStartTimeException();
				}

				// correction of special variables
				this.maxt = this.var2;
				this.dt = this.var4;
				this.limitt = (this.maxt - (this.dt * 0.75));

				if ((this.dt <= 0.0)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidDTimeException();
				}

				// correction of iterative variables
				if ((this.var19.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var19K1.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var15.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var11.Length != ((this.var13 - this.var12) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var20.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5), this.constants[0].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1, this.constants[1].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2, this.constants[2].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4, this.constants[3].InitNumber) });
			}

			public void Iterate(Tarnwell.Lang.Simulations.SimulationPoint point) {

				this.started = true;

				// increase the time parameter
				this.t = (this.t + this.dt);

				// iterate the variables with help of the Euler method in phase 0
				this.var6 = this.t;
				this.var3 = this.var6;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19[(i0 - this.var16)] = (this.var19[(i0 - this.var16)] + (this.dt * this.var19K1[(i0 - this.var16)]));
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var15[(i0 - this.var16)] = this.var19[(i0 - this.var16)];
				}
				this.var23 = 0;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var23 = (this.var23 + this.var15[(i0 - this.var16)]);
				}
				this.var22 = this.var23;
				for (int i0 = this.var12; (i0 <= this.var13); i0 = (i0 + 1)) {
					this.var11[(i0 - this.var12)] = (this.var7[(i0 - this.var8)] * this.var15[(i0 - this.var16)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var20[(i0 - this.var16)] = (0.0 - this.var11[(i0 - this.var12)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19K1[(i0 - this.var16)] = this.var20[(i0 - this.var16)];
				}
			}
		}

		public class RK2Process : object, Tarnwell.Lang.Simulations.SimulationIterator {
			private double var1;

			private double var2;

			private double var3;

			private double var4;

			private int var5;

			private double var6;

			private double[] var7;

			private int var8;

			private int var9;

			private int start10D;

			private int last10D;

			private double[] var11;

			private int var12;

			private int var13;

			private int start14D;

			private int last14D;

			private double[] var15;

			private int var16;

			private int var17;

			private int start18D;

			private int last18D;

			private double[] var19;

			private double[] var19Y;

			private double[] var19K1;

			private double[] var19K2;

			private double[] var20;

			private int[] var21;

			private double var22;

			private double var23;

			private Tarnwell.Lang.Simulations.SimulationRun run;

			private double mint;

			private double maxt;

			private double limitt;

			private double t;

			private double dt;

			private bool started;

			private Tarnwell.Lang.Simulations.SimulationConstantCollection constants;

			private Tarnwell.Lang.Simulations.SimulationVariableCollection variables;

			private Tarnwell.Lang.Simulations.SimulationTableCollection tables;

			private Tarnwell.Lang.Simulations.SimulationFunctionCollection functions;

			public Tarnwell.Lang.Simulations.SimulationRun Run {
				get {
					return this.run;
				}
			}

			public double MinTime {
				get {
					return this.mint;
				}
			}

			public double MaxTime {
				get {
					return this.maxt;
				}
			}

			public double DTime {
				get {
					return this.dt;
				}
			}

			public double Time {
				get {
					return this.t;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationConstantCollection Constants {
				get {
					return this.constants;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationVariableCollection Variables {
				get {
					return this.variables;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationTableCollection Tables {
				get {
					return this.tables;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationFunctionCollection Functions {
				get {
					return this.functions;
				}
			}

			public bool IsIterated {
				get {
					return this.started;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationMethod Method {
				get {
					return Tarnwell.Lang.Simulations.SimulationMethod.RungeKutta2;
				}
			}

			public RK2Process(Tarnwell.Lang.Simulations.SimulationRun run, Tarnwell.Lang.Simulations.SimulationParameterCollection parameters) {

				this.Initialize(run, parameters);
			}

			public void Dispose() {
			}

			public void Initialize(Tarnwell.Lang.Simulations.SimulationRun run, Tarnwell.Lang.Simulations.SimulationParameterCollection parameters) {

				Tarnwell.Lang.Simulations.SimulationContext ctx = run.Context;

				if ((this.Method != ctx.Method)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidMethodException();
				}

				// initialization of simple variables
				this.var5 = 1;
				this.var1 = ((double)(0.0));
				this.var2 = ((double)(10.0));
				this.var4 = ((double)(1.0));
				this.var8 = 1;
				this.var9 = 3;
				this.start10D = this.var8;
				this.last10D = this.var9;
				this.var7 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var9 - this.var8) + 1))));
				for (int i0 = this.var8; (i0 <= this.var9); i0 = (i0 + 1)) {
					this.var7[(i0 - this.var8)] = (0.1 * System.Convert.ToDouble(i0));
				}
				this.var12 = 1;
				this.var13 = 3;
				this.start14D = this.var12;
				this.last14D = this.var13;
				this.var16 = 1;
				this.var17 = 3;
				this.start18D = this.var16;
				this.last18D = this.var17;
				this.var21 = ((int[])(System.Array.CreateInstance(typeof(int), ((this.var17 - this.var16) + 1))));
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var21[(i0 - this.var16)] = 100;
				}

				// initialization of special variables
				this.run = run;
				this.mint = this.var1;
				this.maxt = this.var2;
				this.dt = this.var4;
				this.t = this.mint;
				this.limitt = (this.maxt - (this.dt * 0.75));
				this.started = false;

				if ((this.dt <= 0.0)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidDTimeException();
				}

				// initialization of iterative variables
				this.var6 = this.mint;
				this.var3 = this.var6;
				this.var19 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				this.var19Y = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				this.var19K1 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				this.var19K2 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19[(i0 - this.var16)] = System.Convert.ToDouble(this.var21[(i0 - this.var16)]);
					this.var19Y[(i0 - this.var16)] = this.var19[(i0 - this.var16)];
				}
				this.var15 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var15[(i0 - this.var16)] = this.var19[(i0 - this.var16)];
				}
				this.var23 = 0;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var23 = (this.var23 + this.var15[(i0 - this.var16)]);
				}
				this.var22 = this.var23;
				this.var11 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var13 - this.var12) + 1))));
				for (int i0 = this.var12; (i0 <= this.var13); i0 = (i0 + 1)) {
					this.var11[(i0 - this.var12)] = (this.var7[(i0 - this.var8)] * this.var15[(i0 - this.var16)]);
				}
				this.var20 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var20[(i0 - this.var16)] = (0.0 - this.var11[(i0 - this.var12)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19K1[(i0 - this.var16)] = this.var20[(i0 - this.var16)];
				}

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5)), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4) });

				this.variables = new Tarnwell.Lang.Simulations.SimulationVariableCollection(new Tarnwell.Lang.Simulations.SimulationVariable[] { new Tarnwell.Lang.Simulations.SimulationVariable(3L, "time", 0, this.var3), new Tarnwell.Lang.Simulations.SimulationVariable(22L, "total", 1, this.var22) });

				this.tables = new Tarnwell.Lang.Simulations.SimulationTableCollection(new Tarnwell.Lang.Simulations.SimulationTable[0]);

				this.functions = new Tarnwell.Lang.Simulations.SimulationFunctionCollection(new Tarnwell.Lang.Simulations.SimulationFunction[0]);
			}

			public void Correct(Tarnwell.Lang.Simulations.SimulationParameterCollection parameters, Tarnwell.Lang.Simulations.SimulationPoint point) {

				if ((this.IsIterated != true)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.NotIteratedException();
				}

				// correction of simple variables
				this.var5 = 1;
				this.var1 = ((double)(0.0));
				this.var2 = ((double)(10.0));
				this.var4 = ((double)(1.0));
				this.var8 = 1;
				this.var9 = 3;
				this.start10D = this.var8;
				this.last10D = this.var9;
				if ((this.var7.Length != ((this.var9 - this.var8) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				for (int i0 = this.var8; (i0 <= this.var9); i0 = (i0 + 1)) {
					this.var7[(i0 - this.var8)] = (0.1 * System.Convert.ToDouble(i0));
				}
				this.var12 = 1;
				this.var13 = 3;
				this.start14D = this.var12;
				this.last14D = this.var13;
				this.var16 = 1;
				this.var17 = 3;
				this.start18D = this.var16;
				this.last18D = this.var17;

				if ((this.mint != this.var1)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedStartTimeException();
				}

				// correction of special variables
				this.maxt = this.var2;
				this.dt = this.var4;
				this.limitt = (this.maxt - (this.dt * 0.75));

				if ((this.dt <= 0.0)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidDTimeException();
				}

				// correction of iterative variables
				if ((this.var19.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var19Y.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var19K1.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var19K2.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var15.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var11.Length != ((this.var13 - this.var12) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var20.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5), this.constants[0].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1, this.constants[1].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2, this.constants[2].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4, this.constants[3].InitNumber) });
			}

			public void Iterate(Tarnwell.Lang.Simulations.SimulationPoint point) {

				this.started = true;

				// increase the time parameter
				this.t = (this.t + this.dt);

				// iterate the variables with help of the RungeKutta2 method in phase 1
				this.var6 = this.t;
				this.var3 = this.var6;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19[(i0 - this.var16)] = (this.var19Y[(i0 - this.var16)] + (this.dt * this.var19K1[(i0 - this.var16)]));
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var15[(i0 - this.var16)] = this.var19[(i0 - this.var16)];
				}
				this.var23 = 0;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var23 = (this.var23 + this.var15[(i0 - this.var16)]);
				}
				this.var22 = this.var23;
				for (int i0 = this.var12; (i0 <= this.var13); i0 = (i0 + 1)) {
					this.var11[(i0 - this.var12)] = (this.var7[(i0 - this.var8)] * this.var15[(i0 - this.var16)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var20[(i0 - this.var16)] = (0.0 - this.var11[(i0 - this.var12)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19K2[(i0 - this.var16)] = this.var20[(i0 - this.var16)];
				}

				// iterate the variables with help of the RungeKutta2 method in phase 0
				this.var6 = this.t;
				this.var3 = this.var6;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19[(i0 - this.var16)] = (this.var19Y[(i0 - this.var16)] + ((this.dt / 2.0) * (this.var19K1[(i0 - this.var16)] + this.var19K2[(i0 - this.var16)])));
					this.var19Y[(i0 - this.var16)] = this.var19[(i0 - this.var16)];
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var15[(i0 - this.var16)] = this.var19[(i0 - this.var16)];
				}
				this.var23 = 0;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var23 = (this.var23 + this.var15[(i0 - this.var16)]);
				}
				this.var22 = this.var23;
				for (int i0 = this.var12; (i0 <= this.var13); i0 = (i0 + 1)) {
					this.var11[(i0 - this.var12)] = (this.var7[(i0 - this.var8)] * this.var15[(i0 - this.var16)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var20[(i0 - this.var16)] = (0.0 - this.var11[(i0 - this.var12)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19K1[(i0 - this.var16)] = this.var20[(i0 - this.var16)];
				}
			}
		}

		public class RK4Process : object, Tarnwell.Lang.Simulations.SimulationIterator {
			private double var1;

			private double var2;

			private double var3;

			private double var4;

			private int var5;

			private double var6;

			private double[] var7;

			private int var8;

			private int var9;

			private int start10D;

			private int last10D;

			private double[] var11;

			private int var12;

			private int var13;

			private int start14D;

			private int last14D;

			private double[] var15;

			private int var16;

			private int var17;

			private int start18D;

			private int last18D;

			private double[] var19;

			private double[] var19Y;

			private double[] var19K1;

			private double[] var19K2;

			private double[] var19K3;

			private double[] var19K4;

			private double[] var20;

			private int[] var21;

			private double var22;

			private double var23;

			private Tarnwell.Lang.Simulations.SimulationRun run;

			private double mint;

			private double maxt;

			private double limitt;

			private double t;

			private double dt;

			private bool started;

			private Tarnwell.Lang.Simulations.SimulationConstantCollection constants;

			private Tarnwell.Lang.Simulations.SimulationVariableCollection variables;

			private Tarnwell.Lang.Simulations.SimulationTableCollection tables;

			private Tarnwell.Lang.Simulations.SimulationFunctionCollection functions;

			public Tarnwell.Lang.Simulations.SimulationRun Run {
				get {
					return this.run;
				}
			}

			public double MinTime {
				get {
					return this.mint;
				}
			}

			public double MaxTime {
				get {
					return this.maxt;
				}
			}

			public double DTime {
				get {
					return this.dt;
				}
			}

			public double Time {
				get {
					return this.t;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationConstantCollection Constants {
				get {
					return this.constants;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationVariableCollection Variables {
				get {
					return this.variables;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationTableCollection Tables {
				get {
					return this.tables;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationFunctionCollection Functions {
				get {
					return this.functions;
				}
			}

			public bool IsIterated {
				get {
					return this.started;
				}
			}

			public Tarnwell.Lang.Simulations.SimulationMethod Method {
				get {
					return Tarnwell.Lang.Simulations.SimulationMethod.RungeKutta4;
				}
			}

			public RK4Process(Tarnwell.Lang.Simulations.SimulationRun run, Tarnwell.Lang.Simulations.SimulationParameterCollection parameters) {

				this.Initialize(run, parameters);
			}

			public void Dispose() {
			}

			public void Initialize(Tarnwell.Lang.Simulations.SimulationRun run, Tarnwell.Lang.Simulations.SimulationParameterCollection parameters) {

				Tarnwell.Lang.Simulations.SimulationContext ctx = run.Context;

				if ((this.Method != ctx.Method)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidMethodException();
				}

				// initialization of simple variables
				this.var5 = 1;
				this.var1 = ((double)(0.0));
				this.var2 = ((double)(10.0));
				this.var4 = ((double)(1.0));
				this.var8 = 1;
				this.var9 = 3;
				this.start10D = this.var8;
				this.last10D = this.var9;
				this.var7 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var9 - this.var8) + 1))));
				for (int i0 = this.var8; (i0 <= this.var9); i0 = (i0 + 1)) {
					this.var7[(i0 - this.var8)] = (0.1 * System.Convert.ToDouble(i0));
				}
				this.var12 = 1;
				this.var13 = 3;
				this.start14D = this.var12;
				this.last14D = this.var13;
				this.var16 = 1;
				this.var17 = 3;
				this.start18D = this.var16;
				this.last18D = this.var17;
				this.var21 = ((int[])(System.Array.CreateInstance(typeof(int), ((this.var17 - this.var16) + 1))));
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var21[(i0 - this.var16)] = 100;
				}

				// initialization of special variables
				this.run = run;
				this.mint = this.var1;
				this.maxt = this.var2;
				this.dt = this.var4;
				this.t = this.mint;
				this.limitt = (this.maxt - (this.dt * 0.75));
				this.started = false;

				if ((this.dt <= 0.0)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidDTimeException();
				}

				// initialization of iterative variables
				this.var6 = this.mint;
				this.var3 = this.var6;
				this.var19 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				this.var19Y = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				this.var19K1 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				this.var19K2 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				this.var19K3 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				this.var19K4 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19[(i0 - this.var16)] = System.Convert.ToDouble(this.var21[(i0 - this.var16)]);
					this.var19Y[(i0 - this.var16)] = this.var19[(i0 - this.var16)];
				}
				this.var15 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var15[(i0 - this.var16)] = this.var19[(i0 - this.var16)];
				}
				this.var23 = 0;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var23 = (this.var23 + this.var15[(i0 - this.var16)]);
				}
				this.var22 = this.var23;
				this.var11 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var13 - this.var12) + 1))));
				for (int i0 = this.var12; (i0 <= this.var13); i0 = (i0 + 1)) {
					this.var11[(i0 - this.var12)] = (this.var7[(i0 - this.var8)] * this.var15[(i0 - this.var16)]);
				}
				this.var20 = ((double[])(System.Array.CreateInstance(typeof(double), ((this.var17 - this.var16) + 1))));
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var20[(i0 - this.var16)] = (0.0 - this.var11[(i0 - this.var12)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19K1[(i0 - this.var16)] = this.var20[(i0 - this.var16)];
				}

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5)), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4) });

				this.variables = new Tarnwell.Lang.Simulations.SimulationVariableCollection(new Tarnwell.Lang.Simulations.SimulationVariable[] { new Tarnwell.Lang.Simulations.SimulationVariable(3L, "time", 0, this.var3), new Tarnwell.Lang.Simulations.SimulationVariable(22L, "total", 1, this.var22) });

				this.tables = new Tarnwell.Lang.Simulations.SimulationTableCollection(new Tarnwell.Lang.Simulations.SimulationTable[0]);

				this.functions = new Tarnwell.Lang.Simulations.SimulationFunctionCollection(new Tarnwell.Lang.Simulations.SimulationFunction[0]);
			}

			public void Correct(Tarnwell.Lang.Simulations.SimulationParameterCollection parameters, Tarnwell.Lang.Simulations.SimulationPoint point) {

				if ((this.IsIterated != true)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.NotIteratedException();
				}

				// correction of simple variables
				this.var5 = 1;
				this.var1 = ((double)(0.0));
				this.var2 = ((double)(10.0));
				this.var4 = ((double)(1.0));
				this.var8 = 1;
				this.var9 = 3;
				this.start10D = this.var8;
				this.last10D = this.var9;
				if ((this.var7.Length != ((this.var9 - this.var8) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				for (int i0 = this.var8; (i0 <= this.var9); i0 = (i0 + 1)) {
					this.var7[(i0 - this.var8)] = (0.1 * System.Convert.ToDouble(i0));
				}
				this.var12 = 1;
				this.var13 = 3;
				this.start14D = this.var12;
				this.last14D = this.var13;
				this.var16 = 1;
				this.var17 = 3;
				this.start18D = this.var16;
				this.last18D = this.var17;

				if ((this.mint != this.var1)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedStartTimeException();
				}

				// correction of special variables
				this.maxt = this.var2;
				this.dt = this.var4;
				this.limitt = (this.maxt - (this.dt * 0.75));

				if ((this.dt <= 0.0)) {
					throw new Tarnwell.Lang.Simulations.Exceptions.InvalidDTimeException();
				}

				// correction of iterative variables
				if ((this.var19.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var19Y.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var19K1.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var19K2.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var19K3.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var19K4.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var15.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var11.Length != ((this.var13 - this.var12) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}
				if ((this.var20.Length != ((this.var17 - this.var16) + 1))) {
					throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();
				}

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5), this.constants[0].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1, this.constants[1].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2, this.constants[2].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4, this.constants[3].InitNumber) });
			}

			public void Iterate(Tarnwell.Lang.Simulations.SimulationPoint point) {

				this.started = true;

				// calculate the future value for the time parameter
				double nextt = (this.t + this.dt);

				// increase the time parameter
				this.t = (this.t + (this.dt * 0.5));

				// iterate the variables with help of the RungeKutta4 method in phase 1
				this.var6 = this.t;
				this.var3 = this.var6;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19[(i0 - this.var16)] = (this.var19Y[(i0 - this.var16)] + (this.dt * (this.var19K1[(i0 - this.var16)] / 2.0)));
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var15[(i0 - this.var16)] = this.var19[(i0 - this.var16)];
				}
				this.var23 = 0;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var23 = (this.var23 + this.var15[(i0 - this.var16)]);
				}
				this.var22 = this.var23;
				for (int i0 = this.var12; (i0 <= this.var13); i0 = (i0 + 1)) {
					this.var11[(i0 - this.var12)] = (this.var7[(i0 - this.var8)] * this.var15[(i0 - this.var16)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var20[(i0 - this.var16)] = (0.0 - this.var11[(i0 - this.var12)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19K2[(i0 - this.var16)] = this.var20[(i0 - this.var16)];
				}

				// iterate the variables with help of the RungeKutta4 method in phase 2
				this.var6 = this.t;
				this.var3 = this.var6;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19[(i0 - this.var16)] = (this.var19Y[(i0 - this.var16)] + (this.dt * (this.var19K2[(i0 - this.var16)] / 2.0)));
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var15[(i0 - this.var16)] = this.var19[(i0 - this.var16)];
				}
				this.var23 = 0;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var23 = (this.var23 + this.var15[(i0 - this.var16)]);
				}
				this.var22 = this.var23;
				for (int i0 = this.var12; (i0 <= this.var13); i0 = (i0 + 1)) {
					this.var11[(i0 - this.var12)] = (this.var7[(i0 - this.var8)] * this.var15[(i0 - this.var16)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var20[(i0 - this.var16)] = (0.0 - this.var11[(i0 - this.var12)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19K3[(i0 - this.var16)] = this.var20[(i0 - this.var16)];
				}

				// get the next time parameter
				this.t = nextt;

				// iterate the variables with help of the RungeKutta4 method in phase 3
				this.var6 = this.t;
				this.var3 = this.var6;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19[(i0 - this.var16)] = (this.var19Y[(i0 - this.var16)] + (this.dt * this.var19K3[(i0 - this.var16)]));
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var15[(i0 - this.var16)] = this.var19[(i0 - this.var16)];
				}
				this.var23 = 0;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var23 = (this.var23 + this.var15[(i0 - this.var16)]);
				}
				this.var22 = this.var23;
				for (int i0 = this.var12; (i0 <= this.var13); i0 = (i0 + 1)) {
					this.var11[(i0 - this.var12)] = (this.var7[(i0 - this.var8)] * this.var15[(i0 - this.var16)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var20[(i0 - this.var16)] = (0.0 - this.var11[(i0 - this.var12)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19K4[(i0 - this.var16)] = this.var20[(i0 - this.var16)];
				}

				// iterate the variables with help of the RungeKutta4 method in phase 0
				this.var6 = this.t;
				this.var3 = this.var6;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19[(i0 - this.var16)] = (this.var19Y[(i0 - this.var16)] + ((this.dt / 6.0) * (((this.var19K1[(i0 - this.var16)] + (2.0 * this.var19K2[(i0 - this.var16)])) + (2.0 * this.var19K3[(i0 - this.var16)])) + this.var19K4[(i0 - this.var16)])));
					this.var19Y[(i0 - this.var16)] = this.var19[(i0 - this.var16)];
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var15[(i0 - this.var16)] = this.var19[(i0 - this.var16)];
				}
				this.var23 = 0;
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var23 = (this.var23 + this.var15[(i0 - this.var16)]);
				}
				this.var22 = this.var23;
				for (int i0 = this.var12; (i0 <= this.var13); i0 = (i0 + 1)) {
					this.var11[(i0 - this.var12)] = (this.var7[(i0 - this.var8)] * this.var15[(i0 - this.var16)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var20[(i0 - this.var16)] = (0.0 - this.var11[(i0 - this.var12)]);
				}
				for (int i0 = this.var16; (i0 <= this.var17); i0 = (i0 + 1)) {
					this.var19K1[(i0 - this.var16)] = this.var20[(i0 - this.var16)];
				}
			}
		}
	}
}
