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

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue> var7;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue> entity8;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>> var9;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>> entity10;

			private Simulation.Quendel.Stream<Simulation.Quendel.Arrival<Microsoft.FSharp.Collections.FSharpMap<string, object>>> var11;

			private int var12;

			private Simulation.Quendel.Blocks.Block<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Microsoft.FSharp.Core.Unit> var13;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue> var14;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>> var15;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue> var16;

			private Tarnwell.Lang.Simulations.Generators.ExponentialGenerator gen17;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>> var18;

			private Microsoft.FSharp.Core.Unit var19;

			private Microsoft.FSharp.Core.Unit var20;

			private Simulation.Quendel.TimingStats<int> var21;

			private Simulation.Quendel.TimingStats<int> var22;

			private Simulation.Quendel.TimingStats<int> var23;

			private Simulation.Quendel.TimingStats<int> var24;

			private Simulation.Quendel.SamplingStats<double> var25;

			private Simulation.Quendel.SamplingStats<double> var26;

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
				Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue> entityRef8 = new Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue>(null);
				this.entity8 = entityRef8;
				run.AddAction(Simulation.Quendel.SimulationModule.MapDelegate<Simulation.Quendel.Blocks.Queue, Microsoft.FSharp.Core.Unit>(entity => {
entityRef8.Value = entity;
return null;
 }, Simulation.Quendel.EventiveModule.RunInStartTime(Simulation.Quendel.Blocks.QueueModule.Create())));
				this.var7 = this.entity8;
				this.var16 = this.var7;
				this.var14 = this.var7;
				Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>> entityRef10 = new Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>>(null);
				this.entity10 = entityRef10;
				run.AddAction(Simulation.Quendel.SimulationModule.MapDelegate<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Microsoft.FSharp.Core.Unit>(entity => {
entityRef10.Value = entity;
return null;
 }, Simulation.Quendel.EventiveModule.RunInStartTime(Simulation.Quendel.Blocks.FacilityModule.Create<Microsoft.FSharp.Collections.FSharpMap<string, object>>())));
				this.var9 = this.entity10;
				this.var18 = this.var9;
				this.var15 = this.var9;
				this.var12 = 2;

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
				this.var11 = Simulation.Quendel.StreamExtraModule.RandomExponentialMap(System.Convert.ToDouble(this.var12));
				this.gen17 = new Tarnwell.Lang.Simulations.Generators.ExponentialGenerator(ctx);
				this.var13 = Simulation.Quendel.Blocks.BlockModule.Compose(Simulation.Quendel.Blocks.BlockModule.Compose(Simulation.Quendel.Blocks.BlockModule.Compose(Simulation.Quendel.Blocks.BlockModule.Compose(Simulation.Quendel.Blocks.BlockModule.Compose(Simulation.Quendel.Blocks.BlockModule.ArrCDelegateTimePoint<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>((transact, time, point) => Simulation.Quendel.ProcWorkflow.proc.Combine(Simulation.Quendel.Proc<Microsoft.FSharp.Core.Unit>.From(Simulation.Quendel.Blocks.QueueModule.Enqueue(transact.TransactId, 1, this.var14.Value)), Simulation.Quendel.ProcWorkflow.proc.Return(transact))), Simulation.Quendel.Blocks.BlockModule.ArrCDelegateTimePoint<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>((transact, time, point) => Simulation.Quendel.ProcWorkflow.proc.Combine(Simulation.Quendel.Blocks.FacilityModule.Seize(transact, this.var15.Value), Simulation.Quendel.ProcWorkflow.proc.Return(transact)))), Simulation.Quendel.Blocks.BlockModule.ArrCDelegateTimePoint<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>((transact, time, point) => Simulation.Quendel.ProcWorkflow.proc.Combine(Simulation.Quendel.Proc<Microsoft.FSharp.Core.Unit>.From(Simulation.Quendel.Blocks.QueueModule.Dequeue(transact.TransactId, 1, this.var16.Value)), Simulation.Quendel.ProcWorkflow.proc.Return(transact)))), Simulation.Quendel.Blocks.BlockModule.ArrCDelegateTimePoint<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>((transact, time, point) => Simulation.Quendel.ProcWorkflow.proc.Combine(Simulation.Quendel.ProcModule.Hold(this.gen17.Next(System.Convert.ToDouble(1))), Simulation.Quendel.ProcWorkflow.proc.Return(transact)))), Simulation.Quendel.Blocks.BlockModule.ArrCDelegateTimePoint<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>((transact, time, point) => Simulation.Quendel.ProcWorkflow.proc.Combine(Simulation.Quendel.Proc<Microsoft.FSharp.Core.Unit>.From(Simulation.Quendel.Blocks.FacilityModule.Release(transact, this.var18.Value)), Simulation.Quendel.ProcWorkflow.proc.Return(transact)))), Simulation.Quendel.Blocks.BlockModule.Terminate<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>());
				run.AddAction(Simulation.Quendel.EventiveModule.RunInStartTime(Simulation.Quendel.ProcModule.Run(Simulation.Quendel.Blocks.GeneratorBlockModule.Run(this.var13, Simulation.Quendel.Blocks.GeneratorBlockModule.ByStream0(this.var11)))));
				this.var20 = null;
				this.var19 = null;
				this.var22 = Simulation.Quendel.TimingStatsModule.EmptyInt32s;
				this.var21 = this.var22;
				this.var24 = Simulation.Quendel.TimingStatsModule.EmptyInt32s;
				this.var23 = this.var24;
				this.var26 = Simulation.Quendel.SamplingStatsModule.EmptyDoubles;
				this.var25 = this.var26;

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5)), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4) });

				this.variables = new Tarnwell.Lang.Simulations.SimulationVariableCollection(new Tarnwell.Lang.Simulations.SimulationVariable[] { new Tarnwell.Lang.Simulations.SimulationVariable(3L, "time", 0, this.var3) });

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

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5), this.constants[0].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1, this.constants[1].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2, this.constants[2].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4, this.constants[3].InitNumber) });
			}

			public void Iterate(Tarnwell.Lang.Simulations.SimulationPoint point) {

				this.started = true;

				// increase the time parameter
				this.t = (this.t + this.dt);

				// iterate the variables with help of the Euler method in phase 0
				this.var6 = this.t;
				this.var3 = this.var6;
				this.var22 = Simulation.Quendel.Blocks.QueueModule.ContentStats(this.var7.Value).Invoke.Invoke(point.Point);
				this.var21 = this.var22;
				this.var24 = Simulation.Quendel.Blocks.FacilityModule.UtilisationCountStats(this.var9.Value).Invoke.Invoke(point.Point);
				this.var23 = this.var24;
				this.var26 = Simulation.Quendel.Blocks.QueueModule.WaitTime(this.var7.Value).Invoke.Invoke(point.Point);
				this.var25 = this.var26;
			}
		}

		public class RK2Process : object, Tarnwell.Lang.Simulations.SimulationIterator {
			private double var1;

			private double var2;

			private double var3;

			private double var4;

			private int var5;

			private double var6;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue> var7;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue> entity8;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>> var9;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>> entity10;

			private Simulation.Quendel.Stream<Simulation.Quendel.Arrival<Microsoft.FSharp.Collections.FSharpMap<string, object>>> var11;

			private int var12;

			private Simulation.Quendel.Blocks.Block<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Microsoft.FSharp.Core.Unit> var13;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue> var14;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>> var15;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue> var16;

			private Tarnwell.Lang.Simulations.Generators.ExponentialGenerator gen17;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>> var18;

			private Microsoft.FSharp.Core.Unit var19;

			private Microsoft.FSharp.Core.Unit var20;

			private Simulation.Quendel.TimingStats<int> var21;

			private Simulation.Quendel.TimingStats<int> var22;

			private Simulation.Quendel.TimingStats<int> var23;

			private Simulation.Quendel.TimingStats<int> var24;

			private Simulation.Quendel.SamplingStats<double> var25;

			private Simulation.Quendel.SamplingStats<double> var26;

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
				Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue> entityRef8 = new Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue>(null);
				this.entity8 = entityRef8;
				run.AddAction(Simulation.Quendel.SimulationModule.MapDelegate<Simulation.Quendel.Blocks.Queue, Microsoft.FSharp.Core.Unit>(entity => {
entityRef8.Value = entity;
return null;
 }, Simulation.Quendel.EventiveModule.RunInStartTime(Simulation.Quendel.Blocks.QueueModule.Create())));
				this.var7 = this.entity8;
				this.var16 = this.var7;
				this.var14 = this.var7;
				Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>> entityRef10 = new Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>>(null);
				this.entity10 = entityRef10;
				run.AddAction(Simulation.Quendel.SimulationModule.MapDelegate<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Microsoft.FSharp.Core.Unit>(entity => {
entityRef10.Value = entity;
return null;
 }, Simulation.Quendel.EventiveModule.RunInStartTime(Simulation.Quendel.Blocks.FacilityModule.Create<Microsoft.FSharp.Collections.FSharpMap<string, object>>())));
				this.var9 = this.entity10;
				this.var18 = this.var9;
				this.var15 = this.var9;
				this.var12 = 2;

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
				this.var11 = Simulation.Quendel.StreamExtraModule.RandomExponentialMap(System.Convert.ToDouble(this.var12));
				this.gen17 = new Tarnwell.Lang.Simulations.Generators.ExponentialGenerator(ctx);
				this.var13 = Simulation.Quendel.Blocks.BlockModule.Compose(Simulation.Quendel.Blocks.BlockModule.Compose(Simulation.Quendel.Blocks.BlockModule.Compose(Simulation.Quendel.Blocks.BlockModule.Compose(Simulation.Quendel.Blocks.BlockModule.Compose(Simulation.Quendel.Blocks.BlockModule.ArrCDelegateTimePoint<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>((transact, time, point) => Simulation.Quendel.ProcWorkflow.proc.Combine(Simulation.Quendel.Proc<Microsoft.FSharp.Core.Unit>.From(Simulation.Quendel.Blocks.QueueModule.Enqueue(transact.TransactId, 1, this.var14.Value)), Simulation.Quendel.ProcWorkflow.proc.Return(transact))), Simulation.Quendel.Blocks.BlockModule.ArrCDelegateTimePoint<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>((transact, time, point) => Simulation.Quendel.ProcWorkflow.proc.Combine(Simulation.Quendel.Blocks.FacilityModule.Seize(transact, this.var15.Value), Simulation.Quendel.ProcWorkflow.proc.Return(transact)))), Simulation.Quendel.Blocks.BlockModule.ArrCDelegateTimePoint<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>((transact, time, point) => Simulation.Quendel.ProcWorkflow.proc.Combine(Simulation.Quendel.Proc<Microsoft.FSharp.Core.Unit>.From(Simulation.Quendel.Blocks.QueueModule.Dequeue(transact.TransactId, 1, this.var16.Value)), Simulation.Quendel.ProcWorkflow.proc.Return(transact)))), Simulation.Quendel.Blocks.BlockModule.ArrCDelegateTimePoint<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>((transact, time, point) => Simulation.Quendel.ProcWorkflow.proc.Combine(Simulation.Quendel.ProcModule.Hold(this.gen17.Next(System.Convert.ToDouble(1))), Simulation.Quendel.ProcWorkflow.proc.Return(transact)))), Simulation.Quendel.Blocks.BlockModule.ArrCDelegateTimePoint<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>((transact, time, point) => Simulation.Quendel.ProcWorkflow.proc.Combine(Simulation.Quendel.Proc<Microsoft.FSharp.Core.Unit>.From(Simulation.Quendel.Blocks.FacilityModule.Release(transact, this.var18.Value)), Simulation.Quendel.ProcWorkflow.proc.Return(transact)))), Simulation.Quendel.Blocks.BlockModule.Terminate<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>());
				run.AddAction(Simulation.Quendel.EventiveModule.RunInStartTime(Simulation.Quendel.ProcModule.Run(Simulation.Quendel.Blocks.GeneratorBlockModule.Run(this.var13, Simulation.Quendel.Blocks.GeneratorBlockModule.ByStream0(this.var11)))));
				this.var20 = null;
				this.var19 = null;
				this.var22 = Simulation.Quendel.TimingStatsModule.EmptyInt32s;
				this.var21 = this.var22;
				this.var24 = Simulation.Quendel.TimingStatsModule.EmptyInt32s;
				this.var23 = this.var24;
				this.var26 = Simulation.Quendel.SamplingStatsModule.EmptyDoubles;
				this.var25 = this.var26;

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5)), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4) });

				this.variables = new Tarnwell.Lang.Simulations.SimulationVariableCollection(new Tarnwell.Lang.Simulations.SimulationVariable[] { new Tarnwell.Lang.Simulations.SimulationVariable(3L, "time", 0, this.var3) });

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

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5), this.constants[0].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1, this.constants[1].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2, this.constants[2].InitNumber), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4, this.constants[3].InitNumber) });
			}

			public void Iterate(Tarnwell.Lang.Simulations.SimulationPoint point) {

				this.started = true;

				// increase the time parameter
				this.t = (this.t + this.dt);

				// iterate the variables with help of the RungeKutta2 method in phase 1
				this.var6 = this.t;
				this.var3 = this.var6;

				// iterate the variables with help of the RungeKutta2 method in phase 0
				this.var6 = this.t;
				this.var3 = this.var6;
				this.var22 = Simulation.Quendel.Blocks.QueueModule.ContentStats(this.var7.Value).Invoke.Invoke(point.Point);
				this.var21 = this.var22;
				this.var24 = Simulation.Quendel.Blocks.FacilityModule.UtilisationCountStats(this.var9.Value).Invoke.Invoke(point.Point);
				this.var23 = this.var24;
				this.var26 = Simulation.Quendel.Blocks.QueueModule.WaitTime(this.var7.Value).Invoke.Invoke(point.Point);
				this.var25 = this.var26;
			}
		}

		public class RK4Process : object, Tarnwell.Lang.Simulations.SimulationIterator {
			private double var1;

			private double var2;

			private double var3;

			private double var4;

			private int var5;

			private double var6;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue> var7;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue> entity8;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>> var9;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>> entity10;

			private Simulation.Quendel.Stream<Simulation.Quendel.Arrival<Microsoft.FSharp.Collections.FSharpMap<string, object>>> var11;

			private int var12;

			private Simulation.Quendel.Blocks.Block<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Microsoft.FSharp.Core.Unit> var13;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue> var14;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>> var15;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue> var16;

			private Tarnwell.Lang.Simulations.Generators.ExponentialGenerator gen17;

			private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>> var18;

			private Microsoft.FSharp.Core.Unit var19;

			private Microsoft.FSharp.Core.Unit var20;

			private Simulation.Quendel.TimingStats<int> var21;

			private Simulation.Quendel.TimingStats<int> var22;

			private Simulation.Quendel.TimingStats<int> var23;

			private Simulation.Quendel.TimingStats<int> var24;

			private Simulation.Quendel.SamplingStats<double> var25;

			private Simulation.Quendel.SamplingStats<double> var26;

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
				Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue> entityRef8 = new Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue>(null);
				this.entity8 = entityRef8;
				run.AddAction(Simulation.Quendel.SimulationModule.MapDelegate<Simulation.Quendel.Blocks.Queue, Microsoft.FSharp.Core.Unit>(entity => {
entityRef8.Value = entity;
return null;
 }, Simulation.Quendel.EventiveModule.RunInStartTime(Simulation.Quendel.Blocks.QueueModule.Create())));
				this.var7 = this.entity8;
				this.var16 = this.var7;
				this.var14 = this.var7;
				Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>> entityRef10 = new Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>>(null);
				this.entity10 = entityRef10;
				run.AddAction(Simulation.Quendel.SimulationModule.MapDelegate<Simulation.Quendel.Blocks.Facility<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Microsoft.FSharp.Core.Unit>(entity => {
entityRef10.Value = entity;
return null;
 }, Simulation.Quendel.EventiveModule.RunInStartTime(Simulation.Quendel.Blocks.FacilityModule.Create<Microsoft.FSharp.Collections.FSharpMap<string, object>>())));
				this.var9 = this.entity10;
				this.var18 = this.var9;
				this.var15 = this.var9;
				this.var12 = 2;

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
				this.var11 = Simulation.Quendel.StreamExtraModule.RandomExponentialMap(System.Convert.ToDouble(this.var12));
				this.gen17 = new Tarnwell.Lang.Simulations.Generators.ExponentialGenerator(ctx);
				this.var13 = Simulation.Quendel.Blocks.BlockModule.Compose(Simulation.Quendel.Blocks.BlockModule.Compose(Simulation.Quendel.Blocks.BlockModule.Compose(Simulation.Quendel.Blocks.BlockModule.Compose(Simulation.Quendel.Blocks.BlockModule.Compose(Simulation.Quendel.Blocks.BlockModule.ArrCDelegateTimePoint<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>((transact, time, point) => Simulation.Quendel.ProcWorkflow.proc.Combine(Simulation.Quendel.Proc<Microsoft.FSharp.Core.Unit>.From(Simulation.Quendel.Blocks.QueueModule.Enqueue(transact.TransactId, 1, this.var14.Value)), Simulation.Quendel.ProcWorkflow.proc.Return(transact))), Simulation.Quendel.Blocks.BlockModule.ArrCDelegateTimePoint<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>((transact, time, point) => Simulation.Quendel.ProcWorkflow.proc.Combine(Simulation.Quendel.Blocks.FacilityModule.Seize(transact, this.var15.Value), Simulation.Quendel.ProcWorkflow.proc.Return(transact)))), Simulation.Quendel.Blocks.BlockModule.ArrCDelegateTimePoint<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>((transact, time, point) => Simulation.Quendel.ProcWorkflow.proc.Combine(Simulation.Quendel.Proc<Microsoft.FSharp.Core.Unit>.From(Simulation.Quendel.Blocks.QueueModule.Dequeue(transact.TransactId, 1, this.var16.Value)), Simulation.Quendel.ProcWorkflow.proc.Return(transact)))), Simulation.Quendel.Blocks.BlockModule.ArrCDelegateTimePoint<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>((transact, time, point) => Simulation.Quendel.ProcWorkflow.proc.Combine(Simulation.Quendel.ProcModule.Hold(this.gen17.Next(System.Convert.ToDouble(1))), Simulation.Quendel.ProcWorkflow.proc.Return(transact)))), Simulation.Quendel.Blocks.BlockModule.ArrCDelegateTimePoint<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>, Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>((transact, time, point) => Simulation.Quendel.ProcWorkflow.proc.Combine(Simulation.Quendel.Proc<Microsoft.FSharp.Core.Unit>.From(Simulation.Quendel.Blocks.FacilityModule.Release(transact, this.var18.Value)), Simulation.Quendel.ProcWorkflow.proc.Return(transact)))), Simulation.Quendel.Blocks.BlockModule.Terminate<Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>>());
				run.AddAction(Simulation.Quendel.EventiveModule.RunInStartTime(Simulation.Quendel.ProcModule.Run(Simulation.Quendel.Blocks.GeneratorBlockModule.Run(this.var13, Simulation.Quendel.Blocks.GeneratorBlockModule.ByStream0(this.var11)))));
				this.var20 = null;
				this.var19 = null;
				this.var22 = Simulation.Quendel.TimingStatsModule.EmptyInt32s;
				this.var21 = this.var22;
				this.var24 = Simulation.Quendel.TimingStatsModule.EmptyInt32s;
				this.var23 = this.var24;
				this.var26 = Simulation.Quendel.SamplingStatsModule.EmptyDoubles;
				this.var25 = this.var26;

				this.constants = new Tarnwell.Lang.Simulations.SimulationConstantCollection(new Tarnwell.Lang.Simulations.SimulationConstant[] { new Tarnwell.Lang.Simulations.SimulationConstant(5L, "runCount", System.Convert.ToDouble(this.var5)), new Tarnwell.Lang.Simulations.SimulationConstant(1L, "starttime", this.var1), new Tarnwell.Lang.Simulations.SimulationConstant(2L, "stoptime", this.var2), new Tarnwell.Lang.Simulations.SimulationConstant(4L, "dt", this.var4) });

				this.variables = new Tarnwell.Lang.Simulations.SimulationVariableCollection(new Tarnwell.Lang.Simulations.SimulationVariable[] { new Tarnwell.Lang.Simulations.SimulationVariable(3L, "time", 0, this.var3) });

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

				// iterate the variables with help of the RungeKutta4 method in phase 2
				this.var6 = this.t;
				this.var3 = this.var6;

				// get the next time parameter
				this.t = nextt;

				// iterate the variables with help of the RungeKutta4 method in phase 3
				this.var6 = this.t;
				this.var3 = this.var6;

				// iterate the variables with help of the RungeKutta4 method in phase 0
				this.var6 = this.t;
				this.var3 = this.var6;
				this.var22 = Simulation.Quendel.Blocks.QueueModule.ContentStats(this.var7.Value).Invoke.Invoke(point.Point);
				this.var21 = this.var22;
				this.var24 = Simulation.Quendel.Blocks.FacilityModule.UtilisationCountStats(this.var9.Value).Invoke.Invoke(point.Point);
				this.var23 = this.var24;
				this.var26 = Simulation.Quendel.Blocks.QueueModule.WaitTime(this.var7.Value).Invoke.Invoke(point.Point);
				this.var25 = this.var26;
			}
		}
	}
}
